// Keyboard-buffer handling, the text cursor and the small text operations
// shared by the battle, the robot language and the text screens.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace kelvors {

// Drops every pending key at once.
void flushKeys(Platform& io);
// Flushes, then waits for a key without taking it: the next key read gets
// it. Several screens rely on the key staying in the buffer.
void waitKey(Platform& io);
// Reads one key whole and returns its first code: an extended key's scan
// code goes with its 0, so that a cursor or function key that only ends a
// wait cannot reach the next reader as a stray letter (Right's scan code
// reads as "M", PgDn's as "Q").
std::uint8_t readWholeKey(Keyboard& keys);
// Flushes, then reads one key whole and drops it.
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
