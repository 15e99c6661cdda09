// Reading one typed line at the text cursor, with echo and the editing of
// the old run-time's line input: printable keys are added and echoed,
// Backspace takes back the last one, Enter ends the line.
#pragma once

#include <cstddef>
#include <string>

#include "platform/Keyboard.h"
#include "platform/Platform.h"
#include "platform/TextConsole.h"

namespace kelvors {

// The longest line that can be typed; further keys are ignored.
inline constexpr std::size_t MaxTypedLine = 255;

// Reads keys until Enter, echoing each accepted one at the cursor (as "*"
// when masked), and returns the first `keep` characters of the line. Keys
// already waiting are read first, so a key left in the buffer by waitKey
// becomes the first typed character. Extended keys and other control codes
// are ignored. Enter moves the cursor to the start of the next line.
std::string readLine(TextConsole& con, Keyboard& keys, std::size_t keep, bool masked = false);
std::string readLine(Platform& io, std::size_t keep, bool masked = false);

}  // namespace kelvors
