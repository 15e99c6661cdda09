// Snapshots of the screen as the player sees it: a PNG of the 640 x 350
// pixels, and in text mode the characters and attributes as text files, so
// a test or a person can check a screen without a window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/Platform.h"
#include "platform/TextConsole.h"

namespace kelvors {

inline constexpr int ScreenWidth = 640;
inline constexpr int ScreenHeight = 350;

// What the screen shows as 640 x 350 colour indices: the text screen drawn
// with its glyphs, or the shown graphics page copied. `blinkOn` and
// `cursorOn` are the phases of blinking characters and of the cursor.
void renderScreen(VideoMode mode, const TextConsole& console, const std::uint8_t* shownPage, bool blinkOn,
                  bool cursorOn, std::uint8_t* out);

// The 25 rows of 80 characters, code page 437 turned into UTF-8, each row
// ending in a line feed.
std::string screenText(const TextConsole& console);
// The 25 rows of 80 attributes as two-digit upper-case hex numbers
// separated by blanks, each row ending in a line feed.
std::string screenAttributes(const TextConsole& console);

// Writes <folder>/<name>.png and, in text mode, <name>.txt and <name>.attr.
// Blinking characters and the cursor are drawn in their visible phase. An
// empty string on success, else what went wrong.
std::string writeSnapshot(const std::filesystem::path& folder, const std::string& name, VideoMode mode,
                          const TextConsole& console, const std::uint8_t* shownPage);

}  // namespace kelvors
