/*
 * Checks how mapKeyPress turns a key with its modifiers into a plain code, an extended code, a
 * mark that the key types text, or nothing. One table drives the test: each row is mapped on its
 * own and the whole result is compared, so the rows share no state and their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include "platform/KeyMap.h"

namespace kelvors {
namespace {

using Id = KeyPress::Id;
using Kind = MappedKey::Kind;

TEST(KeyMap, KeysGiveThePcCodes) {
  struct Case {
    KeyPress key;
    MappedKey expected;
    const char* what;
  };
  // After the id come the character, Shift, Ctrl and Alt, so {Id::Letter, 's', false, false, true}
  // is Alt-S. Unmodified F1 is 59 and F10 is 59 + 9 = 68, while Shift-F1 starts again at 84. Alt-0
  // is 129, nine above Alt-1, so zero comes last in the digit row. Text rows expect 0 because the
  // result does not carry the character.
  const Case cases[] = {
      {{Id::Enter}, {Kind::Code, 13}, "Enter"},
      {{Id::Esc}, {Kind::Code, 27}, "Esc"},
      {{Id::Tab}, {Kind::Code, 9}, "Tab"},
      {{Id::Tab, 0, true}, {Kind::Extended, 15}, "Shift-Tab"},
      {{Id::Tab, 0, false, true}, {Kind::Extended, 15}, "Ctrl-Tab switches windows as back-tab"},
      {{Id::Tab, 0, true, true}, {Kind::Extended, 15}, "Ctrl-Shift-Tab"},
      {{Id::Backspace}, {Kind::Code, 8}, "Backspace"},
      {{Id::Up}, {Kind::Extended, 72}, "Up"},
      {{Id::Down}, {Kind::Extended, 80}, "Down"},
      {{Id::Left}, {Kind::Extended, 75}, "Left"},
      {{Id::Right}, {Kind::Extended, 77}, "Right"},
      {{Id::Home}, {Kind::Extended, 71}, "Home"},
      {{Id::End}, {Kind::Extended, 79}, "End"},
      {{Id::PgUp}, {Kind::Extended, 73}, "PgUp"},
      {{Id::PgDn}, {Kind::Extended, 81}, "PgDn"},
      {{Id::Ins}, {Kind::Extended, 82}, "Ins"},
      {{Id::Del}, {Kind::Extended, 83}, "Del"},
      {{Id::Left, 0, false, true}, {Kind::Extended, 115}, "Ctrl-Left"},
      {{Id::Up, 0, false, true}, {Kind::Extended, 72}, "Ctrl-Up has no code of its own"},
      {{Id::F1}, {Kind::Extended, 59}, "F1"},
      {{Id::F10}, {Kind::Extended, 68}, "F10"},
      {{Id::F1, 0, true}, {Kind::Extended, 84}, "Shift-F1"},
      {{Id::F2, 0, false, true}, {Kind::Extended, 95}, "Ctrl-F2"},
      {{Id::F10, 0, false, false, true}, {Kind::Extended, 113}, "Alt-F10"},
      {{Id::F12}, {Kind::Extended, 134}, "F12"},
      {{Id::Letter, 's', false, false, true}, {Kind::Extended, 31}, "Alt-S"},
      {{Id::Letter, 't', true, false, true}, {Kind::Extended, 20}, "Alt-Shift-T"},
      {{Id::Letter, 'i', false, false, true}, {Kind::Extended, 23}, "Alt-I"},
      {{Id::Letter, 'c', false, true}, {Kind::Code, 3}, "Ctrl-C is a key, not an end"},
      {{Id::Digit, '1', false, false, true}, {Kind::Extended, 120}, "Alt-1"},
      {{Id::Digit, '0', false, false, true}, {Kind::Extended, 129}, "Alt-0"},
      {{Id::Pause, 0, false, true}, {Kind::Nothing, 0}, "Ctrl-Break is swallowed"},
      {{Id::Letter, 'a'}, {Kind::Text, 0}, "a letter types text"},
      {{Id::Letter, 'a', true}, {Kind::Text, 0}, "so does a capital"},
      {{Id::Digit, '7'}, {Kind::Text, 0}, "a digit types text"},
      {{Id::Other}, {Kind::Text, 0}, "other keys type text"},
  };
  // EXPECT_EQ lets the later rows run after a mismatch, and the text names the row.
  for (const Case& c : cases) EXPECT_EQ(mapKeyPress(c.key), c.expected) << c.what;
}

}  // namespace
}  // namespace kelvors
