// Robot names typed by the player, for a new robot and for a rename.
#pragma once

#include <string>
#include <string_view>

#include "core/GameState.h"
#include "core/Robot.h"

namespace kelvors {

// The name rule on one typed line: its first 8 characters, blanks trimmed at
// both ends, the blanks left inside turned into "_". May give "".
std::string applyNameRule(std::string_view typed);

// Asks with `prompt` (8 columns reserved for the answer) until the typed name
// survives the name rule, each new attempt on the next line, and returns it.
// The caller shows and hides the cursor.
std::string askRobotName(Game& g, std::string_view prompt);

}  // namespace kelvors
