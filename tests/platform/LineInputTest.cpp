#include <gtest/gtest.h>

#include <string>

#include "platform/LineInput.h"
#include "tests/support/ScriptedKeyboard.h"

namespace kelvors {
namespace {

// An empty buffer answers Enter, so that a faulty reader ends instead of
// hanging.
using testing::ScriptedKeyboard;

std::string rowText(const TextConsole& con, int row, int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s += static_cast<char>(con.cell(c, row).ch);
  return s;
}

TEST(LineInput, EditingKeepAndMaskingTable) {
  struct Case {
    const char* typed;  // without the final Enter
    std::size_t keep;
    bool masked;
    const char* result;
    const char* echo;  // what the row shows afterwards
  };
  const Case cases[] = {
      {"ROBBIE", 8, false, "ROBBIE", "ROBBIE     "},
      {"TERMINATOR", 8, false, "TERMINAT", "TERMINATOR "},  // all echoed, first 8 kept
      {"abc\b\bX", 255, false, "aX", "aX         "},        // backspace erases on screen and in the line
      {"\b\bab", 255, false, "ab", "ab         "},          // backspace on an empty line does nothing
      {"Se cret", 255, true, "Se cret", "*******    "},     // masked echo, text kept as typed
      {"pw\bq", 255, true, "pq", "**         "},
      {"a\tb\x1b"
       "c",
       255, false, "abc", "abc        "},  // other control codes are ignored
      {"", 8, false, "", "           "},
  };
  for (const Case& c : cases) {
    TextConsole con;
    ScriptedKeyboard keys;
    con.gotoXY(5, 3);
    keys.type(c.typed);
    keys.type("\r");
    EXPECT_EQ(readLine(con, keys, c.keep, c.masked), c.result) << c.typed;
    EXPECT_EQ(rowText(con, 3, 5, 15), c.echo) << c.typed;
    EXPECT_EQ(con.whereX(), 1) << c.typed;  // Enter ends the line
    EXPECT_EQ(con.whereY(), 4) << c.typed;
  }
}

TEST(LineInput, ExtendedKeysAreDroppedWithTheirScanCode) {
  TextConsole con;
  ScriptedKeyboard keys;
  keys.type("a");
  keys.typeExtended(scan::Left);  // 75 is "K": must not be typed
  keys.typeExtended(scan::F1);
  keys.type("b\r");
  EXPECT_EQ(readLine(con, keys, 255), "ab");
  EXPECT_EQ(rowText(con, 1, 1, 3), "ab ");
}

TEST(LineInput, WaitingKeyIsTheFirstCharacterAndTheRestStaysQueued) {
  TextConsole con;
  ScriptedKeyboard keys;
  keys.type("x");  // left by a wait for a key
  keys.type("yz\rNEXT");
  EXPECT_EQ(readLine(con, keys, 255, true), "xyz");
  EXPECT_EQ(keys.waiting().size(), 4u);  // nothing after Enter is taken
}

TEST(LineInput, AtMost255CharactersCanBeTyped) {
  TextConsole con;
  ScriptedKeyboard keys;
  // More than the type-ahead buffer holds: typed as the line takes them.
  keys.later(std::string(300, 'q'));
  keys.later("\b\r");
  const std::string got = readLine(con, keys, 1000);
  EXPECT_EQ(got, std::string(254, 'q'));
}

TEST(LineInput, BackspaceAcrossAWrappedEchoInANarrowWindow) {
  TextConsole con;
  ScriptedKeyboard keys;
  con.window(10, 5, 14, 8);  // 5 columns
  keys.type("abcde");        // fills the row exactly; the cursor wraps
  keys.type("\b\bZ\r");
  EXPECT_EQ(readLine(con, keys, 255), "abcZ");
  EXPECT_EQ(rowText(con, 5, 10, 14), "abcZ ");
  EXPECT_EQ(rowText(con, 6, 10, 14), "     ");
  EXPECT_EQ(con.whereY(), 2);  // the line never reached the second row
}

}  // namespace
}  // namespace kelvors
