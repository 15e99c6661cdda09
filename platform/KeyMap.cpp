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

}  // namespace

MappedKey mapKeyPress(const KeyPress& key) {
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
    case Id::Pause:
      return key.ctrl ? MappedKey{Kind::Nothing, 0} : MappedKey{Kind::Text, 0};
    case Id::Letter:
      if (key.ch < 'a' || key.ch > 'z') return {};
      if (key.alt) return extended(letterScan[static_cast<std::size_t>(key.ch - 'a')]);
      if (key.ctrl) return code(static_cast<std::uint8_t>(key.ch - 'a' + 1));
      return {};
    case Id::Digit:
      if (key.alt && key.ch >= '0' && key.ch <= '9') {
        // Alt-1 .. Alt-9 are 120..128 and Alt-0 is 129.
        return extended(static_cast<std::uint8_t>(key.ch == '0' ? 129 : 120 + (key.ch - '1')));
      }
      return {};
    case Id::F11:
      return extended(key.shift ? 135 : key.ctrl ? 137 : key.alt ? 139 : 133);
    case Id::F12:
      return extended(key.shift ? 136 : key.ctrl ? 138 : key.alt ? 140 : 134);
    case Id::Other:
      return {};
    default:
      break;
  }
  if (key.id >= Id::F1 && key.id <= Id::F10) {
    const auto n = static_cast<std::uint8_t>(static_cast<int>(key.id) - static_cast<int>(Id::F1));
    if (key.alt) return extended(static_cast<std::uint8_t>(104 + n));
    if (key.ctrl) return extended(static_cast<std::uint8_t>(94 + n));
    if (key.shift) return extended(static_cast<std::uint8_t>(84 + n));
    return extended(static_cast<std::uint8_t>(scan::F1 + n));
  }
  for (const CursorKey& c : cursorKeys) {
    if (c.id == key.id) return extended(key.ctrl && c.ctrl != 0 ? c.ctrl : c.plain);
  }
  return {};
}

}  // namespace kelvors
