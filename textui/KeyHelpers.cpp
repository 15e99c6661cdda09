#include "textui/KeyHelpers.h"

#include <algorithm>

namespace kelvors {

namespace {

constexpr std::size_t MaxText = 255;
// The video services hide the cursor when bit 5 of the start line is set.
constexpr CursorShape HiddenCursor{0x20, 0x00};

std::string_view capped(std::string_view text) { return text.substr(0, std::min(text.size(), MaxText)); }

}  // namespace

void flushKeys(Platform& io) { io.keyboard.flush(); }

void waitKey(Platform& io) {
  flushKeys(io);
  // The keyboard yields on an empty look, so this loop stays idle.
  while (!io.keyboard.keyPressed()) {
  }
}

std::uint8_t readWholeKey(Keyboard& keys) {
  const std::uint8_t k = keys.readKey();
  if (k == 0) keys.readKey();
  return k;
}

void readFreshKey(Platform& io) {
  flushKeys(io);
  readWholeKey(io.keyboard);
}

void hideCursor(Platform& io) {
  // The shape must be read before it is replaced. A second call without showCursor in between
  // would save the hidden shape over the visible one.
  io.console.setSavedCursorShape(io.console.cursorShape());
  io.console.setCursorShape(HiddenCursor);
}

void showCursor(Platform& io) {
  io.console.setCursorShape(io.console.savedCursorShape());
  io.console.setSavedCursorShape(io.console.cursorShape());
}

std::string upperCase(std::string_view text) {
  std::string out(capped(text));
  for (char& c : out) {
    // Changes only the letters a to z; any other byte, accented letters included, passes through.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string trimRight(std::string_view text) {
  std::string_view t = capped(text);
  const std::size_t end = t.find_last_not_of(' ');
  // A text of nothing but spaces has no last character to keep and gives an empty string.
  return end == std::string_view::npos ? std::string() : std::string(t.substr(0, end + 1));
}

std::string trimBoth(std::string_view text) {
  std::string_view t = capped(text);
  const std::size_t begin = t.find_first_not_of(' ');
  if (begin == std::string_view::npos) return {};
  const std::size_t end = t.find_last_not_of(' ');
  // Both ends are inclusive: for "  ab " begin is 2 and end is 3, so two characters are kept.
  return std::string(t.substr(begin, end - begin + 1));
}

}  // namespace kelvors
