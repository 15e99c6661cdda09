#include <gtest/gtest.h>

#include <string>

#include "tests/ui/FakePlatform.h"
#include "textui/KeyHelpers.h"

namespace kelvors {
namespace {

using testing::FakePlatform;

TEST(KeyHelpers, WaitKeyDropsOldKeysAndLeavesTheNewOneWaiting) {
  FakePlatform p;
  p.keyboard.type("old");
  p.keyboard.later("n");
  waitKey(p.io);
  // One flush, before the wait: another after 'n' had come in would drop the key the caller is
  // meant to find.
  EXPECT_EQ(p.keyboard.flushes, 1);
  ASSERT_TRUE(p.keyboard.keyPressed());
  EXPECT_EQ(p.keyboard.readKey(), 'n');  // the key that ended the wait
  EXPECT_FALSE(p.keyboard.keyPressed());
}

TEST(KeyHelpers, ReadFreshKeyTakesOneFreshKey) {
  FakePlatform p;
  p.keyboard.type("old");
  p.keyboard.later("q");
  readFreshKey(p.io);
  EXPECT_FALSE(p.keyboard.keyPressed());  // no plain key left behind
  EXPECT_EQ(p.keyboard.emptyReads, 0);

  // An extended key is taken whole: its scan code is no key of its own.
  p.keyboard.type("x");
  p.keyboard.laterExtended(scan::F1);
  readFreshKey(p.io);
  EXPECT_FALSE(p.keyboard.keyPressed());
  EXPECT_EQ(p.keyboard.emptyReads, 0);
}

TEST(KeyHelpers, FlushKeysEmptiesTheBuffer) {
  FakePlatform p;
  p.keyboard.type("abc");
  p.keyboard.typeExtended(scan::Up);
  flushKeys(p.io);
  EXPECT_FALSE(p.keyboard.keyPressed());
}

TEST(KeyHelpers, HideAndShowCursorPairs) {
  FakePlatform p;
  TextConsole& con = p.console;
  const CursorShape normal{12, 13};
  con.setCursorShape(normal);

  hideCursor(p.io);
  EXPECT_FALSE(con.cursorShape().visible());
  showCursor(p.io);
  EXPECT_EQ(con.cursorShape(), normal);
  // Showing leaves the saved shape as it was, so it is still there after the cursor is back.
  EXPECT_EQ(con.savedCursorShape(), normal);

  // Hiding twice remembers the hidden shape: the next show stays hidden.
  hideCursor(p.io);
  hideCursor(p.io);
  showCursor(p.io);
  EXPECT_FALSE(con.cursorShape().visible());
}

TEST(KeyHelpers, ShowCursorBeforeAnyHideGivesTheStartingShapeZero) {
  FakePlatform p;
  showCursor(p.io);
  EXPECT_EQ(p.console.cursorShape(), (CursorShape{0, 0}));
}

TEST(KeyHelpers, TextOperationsTable) {
  struct Case {
    std::string in, upper, right, both;
  };
  // Upper-casing must pass bytes above 0x7F through unchanged; only the z appended to them becomes
  // Z.
  const std::string high = "\x81\xE9\xDA";  // code page 437 letters and a box corner
  const Case cases[] = {
      {"abc xyz", "ABC XYZ", "abc xyz", "abc xyz"},
      {"  a b  ", "  A B  ", "  a b", "a b"},
      {"1+2=3; {}[]`@", "1+2=3; {}[]`@", "1+2=3; {}[]`@", "1+2=3; {}[]`@"},
      {high + "z", high + "Z", high + "z", high + "z"},
      {"    ", "    ", "", ""},
      {"", "", "", ""},
      {"\tx\t ", "\tX\t ", "\tx\t", "\tx\t"},  // only blanks are trimmed
  };
  for (const Case& c : cases) {
    const std::string before = c.in;
    EXPECT_EQ(upperCase(c.in), c.upper) << c.in;
    EXPECT_EQ(trimRight(c.in), c.right) << c.in;
    EXPECT_EQ(trimBoth(c.in), c.both) << c.in;
    EXPECT_EQ(c.in, before);
  }
}

TEST(KeyHelpers, TextOperationsKeepAtMost255Characters) {
  const std::string longText(300, 'a');
  EXPECT_EQ(upperCase(longText), std::string(255, 'A'));
  EXPECT_EQ(trimRight(longText).size(), 255u);
  // The limit applies before the trim: of 301 characters the blank and 254 letters are kept, then
  // the blank goes. Trimming first would leave 255.
  EXPECT_EQ(trimBoth(" " + longText).size(), 254u);
}

}  // namespace
}  // namespace kelvors
