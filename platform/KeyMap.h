// What the PC keyboard put into the type-ahead buffer for a key that does
// not simply type a character: Enter, Esc and the other control keys as
// their codes; function, cursor and editing keys, Alt-letters, Shift-Tab and
// Ctrl-Tab (both back-tab) as 0 followed by the scan code; Ctrl-letters as codes 1 to 26. Keys that
// type characters are left to the host's text input, so that typing follows
// the user's keyboard layout.
#pragma once

#include <cstdint>

namespace kelvors {

struct KeyPress {
  enum class Id : std::uint8_t {
    Other,  // a key that types text, or none the game knows
    Enter,
    Esc,
    Tab,
    Backspace,
    Up,
    Down,
    Left,
    Right,
    Home,
    End,
    PgUp,
    PgDn,
    Ins,
    Del,
    F1,  // F1..F12 follow in order
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Letter,  // `ch` is 'a'..'z' as the layout names the key
    Digit,   // `ch` is '0'..'9'
    Pause,   // Pause / Break
  };
  Id id = Id::Other;
  char ch = 0;
  bool shift = false, ctrl = false, alt = false;
};

struct MappedKey {
  enum class Kind : std::uint8_t { Text, Code, Extended, Nothing };
  // Text: the key types text (or nothing) and the text input delivers it.
  // Code / Extended: `code` goes into the buffer, as is or after a 0.
  // Nothing: the key is swallowed (Ctrl-Break, which must not end the game).
  Kind kind = Kind::Text;
  std::uint8_t code = 0;
  bool operator==(const MappedKey&) const = default;
};

MappedKey mapKeyPress(const KeyPress& key);

}  // namespace kelvors
