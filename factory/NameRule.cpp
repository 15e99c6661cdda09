#include "factory/NameRule.h"

#include <algorithm>

#include "platform/LineInput.h"
#include "platform/Platform.h"
#include "textui/KeyHelpers.h"
#include "textui/TextWindow.h"

namespace kelvors {

std::string applyNameRule(std::string_view typed) {
  // The cut comes before the trimming: two leading blanks and eight letters
  // keep only six letters.
  std::string name = trimBoth(typed.substr(0, std::min(typed.size(), NameMax)));
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

std::string askRobotName(Game& g, std::string_view prompt) {
  std::string name;
  while (name.empty()) {
    centrePrompt(g.io.console, static_cast<int>(NameMax), prompt);
    name = applyNameRule(readLine(g.io, NameMax));
  }
  return name;
}

}  // namespace kelvors
