/*
 * Checks an 80 by 25 text screen kept in memory, where each cell holds a character and an
 * attribute. Cells are addressed by screen position, while the cursor commands count from the
 * top-left corner of the current window, both starting at 1. Writing, scrolling, clearing and line
 * editing must stay inside that window, so many tests put text around it and check that it
 * survives. Text can also be diverted to a sink, which leaves the screen alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/TextConsole.h"

namespace kelvors {
namespace {

// The characters of one screen row between two columns, inclusive.
std::string rowText(const TextConsole& con, int row, int from = 1, int to = TextConsole::Cols) {
  std::string s;
  for (int c = from; c <= to; ++c) s += static_cast<char>(con.cell(c, row).ch);
  return s;
}

TEST(Console, StartsBlankGreyOnBlackWithFullWindow) {
  TextConsole con;
  EXPECT_EQ(con.cell(1, 1), (Cell{' ', 0x07}));
  EXPECT_EQ(con.cell(80, 25), (Cell{' ', 0x07}));
  EXPECT_EQ(con.windowLeft(), 1);
  EXPECT_EQ(con.windowBottom(), 25);
  EXPECT_EQ(con.savedCursorShape(), (CursorShape{0, 0}));
}

TEST(Console, WindowRejectsInvalidRectanglesAndHomesCursor) {
  TextConsole con;
  con.window(10, 5, 20, 8);
  EXPECT_EQ(con.cursorColumn(), 10);
  EXPECT_EQ(con.cursorRow(), 5);
  struct Bad {
    int l, t, r, b;
  };
  // Each rectangle breaks one rule: an edge below 1, a right edge past 80, a bottom past 25, or
  // left and right or top and bottom in the wrong order. The earlier window must stay in force.
  for (Bad b : {Bad{0, 1, 10, 10}, Bad{1, 0, 10, 10}, Bad{1, 1, 81, 10}, Bad{1, 1, 10, 26}, Bad{11, 1, 10, 10},
                Bad{1, 11, 10, 10}}) {
    con.window(b.l, b.t, b.r, b.b);
    EXPECT_EQ(con.windowLeft(), 10);
    EXPECT_EQ(con.windowTop(), 5);
    EXPECT_EQ(con.windowRight(), 20);
    EXPECT_EQ(con.windowBottom(), 8);
  }
}

TEST(Console, GotoXYIsWindowRelativeAndIgnoresOutsidePositions) {
  TextConsole con;
  con.window(10, 5, 20, 8);  // 11 wide, 4 high
  con.gotoXY(3, 2);
  EXPECT_EQ(con.whereX(), 3);
  EXPECT_EQ(con.whereY(), 2);
  // Column 3 of a window starting at 10 is screen column 10 + 3 - 1 = 12, and row 2 is 5 + 2 - 1 =
  // 6.
  EXPECT_EQ(con.cursorColumn(), 12);
  EXPECT_EQ(con.cursorRow(), 6);
  struct Pos {
    int c, r;
  };
  // Column 12 and row 5 are the first positions beyond the 11 by 4 window. A refused position is
  // not clipped to the edge; the cursor stays where it was.
  for (Pos p : {Pos{0, 1}, Pos{1, 0}, Pos{12, 1}, Pos{1, 5}, Pos{-3, 2}}) {
    con.gotoXY(p.c, p.r);
    EXPECT_EQ(con.whereX(), 3) << p.c << "," << p.r;
    EXPECT_EQ(con.whereY(), 2) << p.c << "," << p.r;
  }
  con.gotoXY(11, 4);
  EXPECT_EQ(con.cursorColumn(), 20);
  EXPECT_EQ(con.cursorRow(), 8);
}

TEST(Console, WriteWrapsAtWindowEdgeAndScrollsOnlyTheWindow) {
  TextConsole con;
  con.cell(1, 1).ch = 'X';   // outside the window: must survive scrolling
  con.cell(5, 3).ch = 'Y';   // left of the window on a window row
  con.window(10, 2, 14, 3);  // 5 wide, 2 high
  con.setTextAttr(0x1E);
  con.write("abcdefgh");  // fills row 2, wraps to row 3
  EXPECT_EQ(rowText(con, 2, 10, 14), "abcde");
  EXPECT_EQ(rowText(con, 3, 10, 14), "fgh  ");
  EXPECT_EQ(con.whereX(), 4);
  EXPECT_EQ(con.whereY(), 2);
  // The j fills the last cell of the window, and the scroll happens at once instead of waiting for
  // another character. That is why the bottom row is already blank and the cursor stands at its
  // start.
  con.write("ij");  // row 3 full: the window scrolls up
  EXPECT_EQ(rowText(con, 2, 10, 14), "fghij");
  EXPECT_EQ(rowText(con, 3, 10, 14), "     ");
  EXPECT_EQ(con.cell(10, 3).attr, 0x1E);  // new row in the current attribute
  EXPECT_EQ(con.whereX(), 1);
  EXPECT_EQ(con.whereY(), 2);
  EXPECT_EQ(con.cell(1, 1).ch, 'X');
  EXPECT_EQ(con.cell(5, 3).ch, 'Y');
  EXPECT_EQ(con.cell(15, 2).ch, ' ');
  EXPECT_EQ(con.cell(10, 1).ch, ' ');
}

TEST(Console, ControlCharacters) {
  TextConsole con;
  int bells = 0;
  con.setBell([&] { ++bells; });
  con.window(5, 10, 30, 11);
  con.write("ab\ac");
  EXPECT_EQ(bells, 1);
  EXPECT_EQ(rowText(con, 10, 5, 8), "abc ");
  // After abc the cursor is in column 4; two steps back put the X over the b.
  con.write("\b\bX");  // BS moves without erasing
  EXPECT_EQ(rowText(con, 10, 5, 8), "aXc ");
  // The cursor is in column 3, so two of the four backspaces have nowhere left to go.
  con.write("\b\b\b\bY");  // BS stops at the window's left edge
  EXPECT_EQ(rowText(con, 10, 5, 8), "YXc ");
  con.write("\rZ");
  EXPECT_EQ(rowText(con, 10, 5, 8), "ZXc ");
  // Z left the cursor in column 2, so Q lands in screen column 5 + 2 - 1 = 6 of the next row.
  con.write("\nQ");  // LF keeps the column
  EXPECT_EQ(con.cell(6, 11).ch, 'Q');
  con.write("\n");  // at the bottom: scroll
  EXPECT_EQ(con.cell(6, 10).ch, 'Q');
  EXPECT_EQ(con.whereY(), 2);
  EXPECT_EQ(con.whereX(), 3);
}

TEST(Console, WriteLnEndsTheLineAndFullScreenScrolls) {
  TextConsole con;
  for (int i = 0; i < 25; ++i) con.writeLn(std::string(1, static_cast<char>('A' + i)));
  // 25 lines ended on a 25-row screen: the first has scrolled away.
  EXPECT_EQ(con.cell(1, 1).ch, 'B');
  EXPECT_EQ(con.cell(1, 24).ch, 'Y');
  EXPECT_EQ(con.cell(1, 25).ch, ' ');
  EXPECT_EQ(con.whereY(), 25);
}

TEST(Console, ClrScrClrEolInsLineDelLineStayInsideTheWindow) {
  TextConsole con;
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) con.cell(c, r) = Cell{static_cast<std::uint8_t>('a' + (r - 1) % 26), 0x07};
  con.window(3, 2, 6, 5);
  con.setTextAttr(0x4E);

  con.gotoXY(2, 2);  // screen row 3
  con.insLine();
  EXPECT_EQ(rowText(con, 2, 1, 8), "bbbbbbbb");
  // The whole window row is blanked although the cursor is in its second column, and the cells
  // outside columns 3 to 6 keep their letters.
  EXPECT_EQ(rowText(con, 3, 1, 8), "cc    cc");
  EXPECT_EQ(rowText(con, 4, 1, 8), "ddccccdd");
  EXPECT_EQ(rowText(con, 5, 1, 8), "eeddddee");  // row e pushed out of the window
  EXPECT_EQ(rowText(con, 6, 1, 8), "ffffffff");
  EXPECT_EQ(con.cell(3, 3).attr, 0x4E);
  EXPECT_EQ(con.whereX(), 2);
  EXPECT_EQ(con.whereY(), 2);

  con.delLine();  // undoes it, bottom row blank
  EXPECT_EQ(rowText(con, 3, 1, 8), "cccccccc");
  EXPECT_EQ(rowText(con, 4, 1, 8), "dddddddd");
  // The four e cells pushed out by the insertion are lost, so deleting the line brings in blanks
  // instead of them.
  EXPECT_EQ(rowText(con, 5, 1, 8), "ee    ee");

  // Window column 3 is screen column 5, so only columns 5 and 6 are cleared up to the window's
  // edge.
  con.gotoXY(3, 1);
  con.clrEol();
  EXPECT_EQ(rowText(con, 2, 1, 8), "bbbb  bb");

  con.clrScr();
  for (int r = 2; r <= 5; ++r) EXPECT_EQ(rowText(con, r, 3, 6), "    ");
  EXPECT_EQ(rowText(con, 1, 1, 8), "aaaaaaaa");
  EXPECT_EQ(rowText(con, 6, 1, 8), "ffffffff");
  EXPECT_EQ(con.cell(2, 3).ch, 'c');
  EXPECT_EQ(con.cell(7, 3).ch, 'c');
  EXPECT_EQ(con.cell(4, 4).attr, 0x4E);
  // Clearing also moves the cursor to the window's top-left corner.
  EXPECT_EQ(con.cursorColumn(), 3);
  EXPECT_EQ(con.cursorRow(), 2);
}

TEST(Console, TextColourAndBackground) {
  TextConsole con;
  con.setTextAttr(0x00);
  con.setTextColor(14);
  con.setTextBackground(4);
  // The text colour takes the low four bits and the background the next three: 14 + 4 * 16 = 0x4E.
  EXPECT_EQ(con.textAttr(), 0x4E);
  con.setTextColor(16 + 2);  // blinking green
  // Colour 18 is green, 2, plus the blink flag, which sets the top bit. With background 4 kept
  // this is 0x80 + 0x40 + 0x02.
  EXPECT_EQ(con.textAttr(), 0xC2);
  con.setTextBackground(9);  // only three bits of background
  // Of 9 only 1 is left after the cut to three bits, and the blink bit is not disturbed: 0x80 +
  // 0x10 + 0x02.
  EXPECT_EQ(con.textAttr(), 0x92);
}

TEST(Console, OutputSinkTakesTheTextInsteadOfTheCells) {
  TextConsole con;
  std::string got;
  con.setOutputSink([&](std::string_view t) { got += t; });
  con.write("hi");
  con.writeLn("there");
  // The line end reaches the sink as CR and LF characters, while the cursor below has not moved
  // from column 1.
  EXPECT_EQ(got, "hithere\r\n");
  EXPECT_EQ(con.cell(1, 1).ch, ' ');
  EXPECT_EQ(con.whereX(), 1);
  // Setting an empty sink sends the output back to the cells.
  con.setOutputSink(nullptr);
  EXPECT_FALSE(con.hasOutputSink());
  con.write("A");
  EXPECT_EQ(con.cell(1, 1).ch, 'A');
}

}  // namespace
}  // namespace kelvors
