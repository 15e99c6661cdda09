#include "platform/KeyMap.h"

#include <array>

#include "platform/Keyboard.h"

namespace kelvors {

namespace {

using Id = KeyPress::Id;
using Kind = MappedKey::Kind;

constexpr std::array<std::uint8_t, 26> letterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                     49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

MappedKey code(std::uint8_t c) { return {Kind::Code, c}; }
MappedKey extended(std::uint8_t s) { return {Kind::Extended, s}; }

// Cursor and editing keys: plain scan code and the Ctrl variant the BIOS
// gave (0 where it gave the plain one).
struct CursorKey {
  Id id;
  std::uint8_t plain, ctrl;
};
constexpr std::array<CursorKey, 10> cursorKeys = {{
    {Id::Up, scan::Up, 0},
    {Id::Down, scan::Down, 0},
    {Id::Left, scan::Left, 115},
    {Id::Right, scan::Right, 116},
    {Id::Home, scan::Home, 119},
    {Id::End, scan::End, 117},
    {Id::PgUp, scan::PgUp, 132},
    {Id::PgDn, scan::PgDn, 118},
    {Id::Ins, scan::Ins, 0},
    {Id::Del, scan::Del, 0},
}};

// Enter, Esc, Tab, Backspace and Pause: a code, or back-tab for Tab with a
// modifier.
MappedKey controlKey(const KeyPress& key) {
  switch (key.id) {
    case Id::Enter:
      return code(key.ctrl ? 10 : key::Enter);
    case Id::Esc:
      return code(key::Esc);
    case Id::Tab:
      // The PC gave Ctrl-Tab a code of its own that the game never read,
      // while its edit screen's help calls the window switch "Ctrl-Tab":
      // here it switches as back-tab does.
      return key.shift || key.ctrl ? extended(scan::BackTab) : code(key::Tab);
    case Id::Backspace:
      return code(key.ctrl ? 127 : key::Backspace);
    default:  // Pause
      return key.ctrl ? MappedKey{Kind::Nothing, 0} : MappedKey{Kind::Text, 0};
  }
}

// Alt-letters give their scan code, Ctrl-letters 1 to 26; plain letters are
// text.
MappedKey letterKey(const KeyPress& key) {
  if (key.ch < 'a' || key.ch > 'z') return {};
  if (key.alt) return extended(letterScan[static_cast<std::size_t>(key.ch - 'a')]);
  if (key.ctrl) return code(static_cast<std::uint8_t>(key.ch - 'a' + 1));
  return {};
}

MappedKey digitKey(const KeyPress& key) {
  if (!key.alt || key.ch < '0' || key.ch > '9') return {};
  // Alt-1 .. Alt-9 are 120..128 and Alt-0 is 129.
  return extended(static_cast<std::uint8_t>(key.ch == '0' ? 129 : 120 + (key.ch - '1')));
}

// F1..F10 run in blocks of ten per modifier; F11 and F12 came later and sit
// in pairs above them, with the modifiers weighed in the other order.
MappedKey functionKey(const KeyPress& key) {
  const int n = static_cast<int>(key.id) - static_cast<int>(Id::F1);
  if (n >= 10) {
    const int base = key.shift ? 135 : key.ctrl ? 137 : key.alt ? 139 : 133;
    return extended(static_cast<std::uint8_t>(base + (n - 10)));
  }
  const int base = key.alt ? 104 : key.ctrl ? 94 : key.shift ? 84 : scan::F1;
  return extended(static_cast<std::uint8_t>(base + n));
}

MappedKey cursorKey(const KeyPress& key) {
  for (const CursorKey& c : cursorKeys) {
    if (c.id == key.id) return extended(key.ctrl && c.ctrl != 0 ? c.ctrl : c.plain);
  }
  return {};
}

}  // namespace

MappedKey mapKeyPress(const KeyPress& key) {
  switch (key.id) {
    case Id::Enter:
    case Id::Esc:
    case Id::Tab:
    case Id::Backspace:
    case Id::Pause:
      return controlKey(key);
    case Id::Letter:
      return letterKey(key);
    case Id::Digit:
      return digitKey(key);
    default:
      break;
  }
  if (key.id >= Id::F1 && key.id <= Id::F12) return functionKey(key);
  return cursorKey(key);
}

}  // namespace kelvors
