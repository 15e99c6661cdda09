// Keyboard-buffer handling, the text cursor and the small text operations
// shared by the battle, the robot language and the text screens.
#pragma once

#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace kelvors {

// Drops every pending key at once.
void flushKeys(Platform& io);
// Flushes, then waits for a key without taking it: the next key read gets
// it. Several screens rely on the key staying in the buffer.
void waitKey(Platform& io);
// Flushes, then reads one key and drops it; an extended key's scan code is
// left waiting.
void readFreshKey(Platform& io);

// Pairs: hideCursor remembers the shape it hides, showCursor restores it and
// remembers what it reads back.
void hideCursor(Platform& io);
void showCursor(Platform& io);

// Texts of at most 255 characters; the argument is left unchanged.
std::string upperCase(std::string_view text);
std::string trimRight(std::string_view text);
std::string trimBoth(std::string_view text);

}  // namespace kelvors
