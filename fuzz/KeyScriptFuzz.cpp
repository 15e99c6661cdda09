// Key scripts drive the game from outside: any text must be parsed without
// harm, and a parsed script fed to a keyboard must run out.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "platform/FileSystem.h"
#include "platform/KeyScript.h"

using namespace kelvors;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto items = parseKeyScript(text, error);
  if (!items) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  for (const ScriptItem& item : *items) {
    if (item.kind == ScriptItem::Kind::Snap) FUZZ_CHECK(isPlainFileName(item.name));
  }

  // The program takes every key at once; time runs on to every wait's end.
  KeyScript script(*items);
  KeyBuffer buffer;
  std::uint64_t now = 0;
  for (std::size_t step = 0; !script.usedUp(); ++step) {
    FUZZ_CHECK(step <= 2 * items->size() + 2);
    script.feed(now, buffer, [](const std::string& name) { FUZZ_CHECK(!name.empty()); });
    while (!buffer.empty()) buffer.pop();
    if (const auto wait = script.msUntilWaitEnds(now)) now += *wait;
  }
  return 0;
}
