#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/TextConsole.h"
#include "textui/TextWindow.h"

namespace kelvors {
namespace {

std::string rowText(const TextConsole& con, int row, int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c) s += static_cast<char>(con.cell(c, row).ch);
  return s;
}

// Fills the screen with a recognisable pattern so that stray writes show.
void fillPattern(TextConsole& con) {
  for (int r = 1; r <= TextConsole::Rows; ++r)
    for (int c = 1; c <= TextConsole::Cols; ++c)
      con.cell(c, r) = Cell{static_cast<std::uint8_t>('a' + (c + r) % 26), static_cast<std::uint8_t>(r)};
}

TEST(TextWindow, AbsoluteCellWrites) {
  TextConsole con;
  con.window(10, 10, 20, 20);  // ignored by these writes
  putCell(con, 5, 2, 0x4E41);
  EXPECT_EQ(con.cell(5, 2), (Cell{'A', 0x4E}));
  putChar(con, 5, 2, 'B');
  EXPECT_EQ(con.cell(5, 2), (Cell{'B', 0x4E}));
  putAttr(con, 5, 2, 0x17);
  EXPECT_EQ(con.cell(5, 2), (Cell{'B', 0x17}));

  fillCells(con, 79, 3, 0x1F2A, 4);  // runs on to the next row
  EXPECT_EQ(con.cell(79, 3), (Cell{'*', 0x1F}));
  EXPECT_EQ(con.cell(80, 3), (Cell{'*', 0x1F}));
  EXPECT_EQ(con.cell(1, 4), (Cell{'*', 0x1F}));
  EXPECT_EQ(con.cell(2, 4), (Cell{'*', 0x1F}));
  EXPECT_EQ(con.cell(3, 4), (Cell{' ', 0x07}));
  EXPECT_EQ(con.cursorColumn(), 10);  // cursor untouched
}

TEST(TextWindow, AbsoluteWritesOffTheScreenAreDropped) {
  TextConsole con;
  const auto before = con.cells();
  putChar(con, 0, 1, 'x');
  putCell(con, 81, 1, 0x0758);
  putAttr(con, 1, 26, 0x70);
  fillCells(con, 1, 0, 0x0758, 3);
  EXPECT_EQ(con.cells(), before);
  fillCells(con, 79, 25, 0x0758, 100);  // stops at the last cell of the screen
  EXPECT_EQ(con.cell(80, 25).ch, 'X');
  EXPECT_EQ(con.cell(78, 25).ch, ' ');
}

TEST(TextWindow, CentringColumns) {
  struct Case {
    int reserve;  // -1: centreLine
    int length;
    int column;  // where the text starts; 0: where the cursor stood
  };
  const Case cases[] = {
      {-1, 19, 29}, {-1, 78, 0}, {-1, 77, 0},                           // column 0 is not a position
      {-1, 79, 0},  {-1, 90, 0},                                        // longer than the window: unsigned, far out
      {-1, 1, 38},  {0, 31, 23}, {8, 18, 25}, {0, 77, 0}, {70, 10, 0},  // negative prompt column
  };
  for (const Case& c : cases) {
    TextConsole con;
    con.window(2, 2, 79, 10);  // 78 wide
    con.gotoXY(5, 3);
    const std::string text(static_cast<std::size_t>(c.length), 'x');
    if (c.reserve < 0) {
      centreLine(con, text);
    } else {
      centrePrompt(con, c.reserve, text);
    }
    const int start = c.column == 0 ? 5 : c.column;
    const int screenCol = start + 1;
    EXPECT_EQ(con.cell(screenCol, 4).ch, 'x') << c.reserve << "/" << c.length;
    EXPECT_EQ(con.cell(screenCol - 1, 4).ch, ' ') << c.reserve << "/" << c.length;
    if (c.reserve < 0) {
      // The line is ended: the cursor is at the start of a following row.
      EXPECT_EQ(con.whereX(), 1) << c.length;
      EXPECT_GT(con.whereY(), 3) << c.length;
    } else if (start + c.length <= 78) {
      EXPECT_EQ(con.whereX(), start + c.length) << c.reserve << "/" << c.length;
      EXPECT_EQ(con.whereY(), 3);
    }
  }
}

TEST(TextWindow, CentreLineCountsABellAsACharacter) {
  TextConsole con;
  int bells = 0;
  con.setBell([&] { ++bells; });
  con.window(2, 2, 79, 24);
  centreLine(con, "\aAccess Denied!");  // 15 characters: window column 31
  EXPECT_EQ(bells, 1);
  EXPECT_EQ(rowText(con, 2, 31, 46), " Access Denied! ");
}

TEST(TextWindow, WriteAtMovesThenWritesWithoutEndingTheLine) {
  TextConsole con;
  con.window(11, 6, 30, 10);
  writeAt(con, 3, 2, "Hi");
  EXPECT_EQ(rowText(con, 7, 13, 14), "Hi");
  EXPECT_EQ(con.whereX(), 5);
  EXPECT_EQ(con.whereY(), 2);
  writeAt(con, 40, 1, "Yo");  // outside: written where the cursor stood
  EXPECT_EQ(rowText(con, 7, 15, 16), "Yo");
}

// A box's frame as text rows, for comparing whole boxes.
std::vector<std::string> area(const TextConsole& con, int l, int t, int r, int b) {
  std::vector<std::string> rows;
  for (int row = t; row <= b; ++row) rows.push_back(rowText(con, row, l, r));
  return rows;
}

TEST(TextWindow, DrawBoxFrameStyles) {
  struct Case {
    std::string style;
    std::string frame;  // top-left, top, top-right, right, bottom-right, bottom, bottom-left, left
  };
  const std::string single = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";
  const Case cases[] = {
      {"SINGLE", single},
      {"single", single},
      {"Double", "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA"},
      {"EXPLODE", "\\\xB3/\xC4\\\xB3/\xC4"},
      {"NONE", "        "},
      {"SOMETHING", single},
      {"", single},
      {"12345678", "12345678"},                                                  // eight characters: drawn as passed
      {"\xC2\xC4\xBF\xB3\xD9\xC4\xC1\xB3", "\xC2\xC4\xBF\xB3\xD9\xC4\xC1\xB3"},  // T-junctions
      {"double  ", "double  "},  // eight characters even if a name is inside
  };
  for (const Case& c : cases) {
    TextConsole con;
    fillPattern(con);
    drawBox(con, 3, 4, 7, 6, c.style, 0x1E, false);
    const std::string& f = c.frame;
    std::vector<std::string> want = {
        std::string(1, f[0]) + std::string(3, f[1]) + f[2],
        std::string(1, f[7]) + rowText(con, 5, 4, 6) + f[3],
        std::string(1, f[6]) + std::string(3, f[5]) + f[4],
    };
    EXPECT_EQ(area(con, 3, 4, 7, 6), want) << c.style;
    EXPECT_EQ(con.cell(3, 4).attr, 0x1E) << c.style;
    EXPECT_EQ(con.cell(7, 5).attr, 0x1E) << c.style;
    EXPECT_EQ(con.cell(5, 5).attr, 5) << c.style;  // inside untouched
    EXPECT_EQ(con.cell(2, 4).attr, 4) << c.style;  // outside untouched
    EXPECT_EQ(con.cell(8, 6).attr, 6) << c.style;
  }
}

TEST(TextWindow, DrawBoxDegenerateShapes) {
  {  // one cell: a blank in the attribute, nothing else
    TextConsole con;
    fillPattern(con);
    auto want = con.cells();
    want[(5 - 1) * 80 + (9 - 1)] = Cell{' ', 0x4E};
    drawBox(con, 9, 5, 9, 5, "DOUBLE", 0x4E, true);
    EXPECT_EQ(con.cells(), want);
  }
  {  // one column: the right edge character, no corners
    TextConsole con;
    drawBox(con, 9, 5, 9, 8, "12345678", 0x4E, true);
    EXPECT_EQ(area(con, 9, 4, 9, 9), (std::vector<std::string>{" ", "4", "4", "4", "4", " "}));
  }
  {  // one row: the bottom edge character, no corners
    TextConsole con;
    drawBox(con, 9, 5, 13, 5, "12345678", 0x4E, true);
    EXPECT_EQ(rowText(con, 5, 8, 14), " 66666 ");
  }
}

TEST(TextWindow, DrawBoxInReverseOrderDrawsTheSameBox) {
  TextConsole a, b, c;
  drawBox(a, 10, 5, 20, 9, "DOUBLE", 0x3F, true);
  drawBox(b, 20, 9, 10, 5, "DOUBLE", 0x3F, true);
  drawBox(c, 20, 5, 10, 9, "DOUBLE", 0x3F, true);
  EXPECT_EQ(a.cells(), b.cells());
  EXPECT_EQ(a.cells(), c.cells());
}

TEST(TextWindow, DrawBoxClearingAndWhatItPutsBack) {
  {  // 3 x 3: the single inside cell is cleared, cursor on it
    TextConsole con;
    fillPattern(con);
    con.window(2, 2, 60, 20);
    con.gotoXY(10, 10);
    con.setTextAttr(0x17);
    drawBox(con, 5, 5, 7, 7, "SINGLE", 0x4E, true);
    EXPECT_EQ(con.cell(6, 6), (Cell{' ', 0x4E}));
    EXPECT_EQ(con.cursorColumn(), 6);
    EXPECT_EQ(con.cursorRow(), 6);
    EXPECT_EQ(con.windowLeft(), 2);
    EXPECT_EQ(con.windowTop(), 2);
    EXPECT_EQ(con.windowRight(), 60);
    EXPECT_EQ(con.windowBottom(), 20);
    EXPECT_EQ(con.textAttr(), 0x17);
  }
  {  // 2 columns wide: never cleared, cursor not moved
    TextConsole con;
    fillPattern(con);
    con.gotoXY(10, 10);
    const Cell inside = con.cell(6, 6);
    drawBox(con, 5, 5, 6, 8, "SINGLE", 0x4E, true);
    EXPECT_EQ(con.cell(5, 6).ch, 0xB3);
    EXPECT_EQ(con.cell(6, 6).ch, 0xB3);
    EXPECT_NE(inside.ch, 0xB3);
    EXPECT_EQ(con.cursorColumn(), 10);
    EXPECT_EQ(con.cursorRow(), 10);
  }
  {  // uncleared box leaves the inside and the cursor alone
    TextConsole con;
    fillPattern(con);
    const Cell inside = con.cell(8, 7);
    con.gotoXY(40, 20);
    drawBox(con, 5, 5, 12, 9, "DOUBLE", 0x4E, false);
    EXPECT_EQ(con.cell(8, 7), inside);
    EXPECT_EQ(con.cursorColumn(), 40);
  }
  {  // a box outside the current window: the cursor stays inside the box
    TextConsole con;
    con.window(1, 1, 20, 5);
    drawBox(con, 30, 10, 40, 15, "SINGLE", 0x1F, true);
    EXPECT_EQ(con.cursorColumn(), 31);
    EXPECT_EQ(con.cursorRow(), 11);
    EXPECT_EQ(con.windowRight(), 20);
    EXPECT_EQ(con.cell(35, 12), (Cell{' ', 0x1F}));
  }
}

TEST(TextWindow, DrawBoxNoneClearedDrawsNoFrameAndClearsTheInside) {
  TextConsole con;
  fillPattern(con);
  const Cell corner = con.cell(5, 5), edge = con.cell(8, 9);
  drawBox(con, 5, 5, 12, 9, "none", 0x70, true);
  EXPECT_EQ(con.cell(5, 5), corner);
  EXPECT_EQ(con.cell(8, 9), edge);
  for (int r = 6; r <= 8; ++r) EXPECT_EQ(rowText(con, r, 6, 11), "      ");
  EXPECT_EQ(con.cell(6, 6).attr, 0x70);
}

TEST(TextWindow, FastWritesClipToTheWindow) {
  TextConsole con;
  con.window(11, 6, 20, 9);  // 10 x 4
  con.gotoXY(2, 2);
  con.setTextAttr(0x07);
  const auto blank = con.cells();

  fastWrite(con, 8, 1, "ABCDEF", 0x4E);  // screen column 18: cut at the right edge, 20
  EXPECT_EQ(rowText(con, 6, 17, 21), " ABC ");
  EXPECT_EQ(con.cell(20, 6).attr, 0x4E);
  EXPECT_EQ(con.cell(21, 6).attr, 0x07);
  EXPECT_EQ(con.whereX(), 2);  // cursor untouched
  EXPECT_EQ(con.textAttr(), 0x07);

  fastFill(con, 9, 4, 5, '#', 0x1F);
  EXPECT_EQ(rowText(con, 9, 18, 22), " ##  ");

  // Positions outside the window and empty counts write nothing.
  TextConsole fresh;
  fresh.window(11, 6, 20, 9);
  fastWrite(fresh, 11, 1, "X", 0x4E);
  fastWrite(fresh, 0, 1, "X", 0x4E);
  fastWrite(fresh, 1, 0, "X", 0x4E);
  fastWrite(fresh, 1, 5, "X", 0x4E);
  fastWrite(fresh, -2, 1, "XXXXX", 0x4E);
  fastFill(fresh, 1, 1, 0, 'X', 0x4E);
  fastFill(fresh, 1, 1, -4, 'X', 0x4E);
  fastWrite(fresh, 1, 1, "", 0x4E);
  EXPECT_EQ(fresh.cells(), blank);
}

TEST(TextWindow, FastFillWindowAndWindowBytes) {
  TextConsole con;
  fillPattern(con);
  con.window(3, 2, 6, 4);
  EXPECT_EQ(windowBytes(con), 4u * 3u * 2u);
  const Cell outsideLeft = con.cell(2, 3), outsideBelow = con.cell(4, 5);
  fastFillWindow(con, 0xB1, 0x19);
  for (int r = 2; r <= 4; ++r)
    for (int c = 3; c <= 6; ++c) EXPECT_EQ(con.cell(c, r), (Cell{0xB1, 0x19}));
  EXPECT_EQ(con.cell(2, 3), outsideLeft);
  EXPECT_EQ(con.cell(4, 5), outsideBelow);
  con.window(1, 1, 80, 25);
  EXPECT_EQ(windowBytes(con), 4000u);
}

TEST(TextWindow, SaveAndRestoreBringBackEveryCellUnderAPopUp) {
  TextConsole con;
  fillPattern(con);
  const auto before = con.cells();
  con.window(20, 5, 50, 15);
  std::vector<std::uint8_t> buffer;
  saveWindow(con, buffer);
  ASSERT_EQ(buffer.size(), windowBytes(con));
  EXPECT_EQ(buffer[0], before[(5 - 1) * 80 + 19].ch);  // character first, then attribute
  EXPECT_EQ(buffer[1], before[(5 - 1) * 80 + 19].attr);
  EXPECT_EQ(buffer[2 * 31], before[(6 - 1) * 80 + 19].ch);  // rows one after another

  drawBox(con, 20, 5, 50, 15, "DOUBLE", 0x4E, true);
  con.write("help text that scrolls\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
  con.window(20, 5, 50, 15);
  restoreWindow(con, buffer);
  EXPECT_EQ(con.cells(), before);
}

TEST(TextWindow, RestoreFromAShortBufferRestoresOnlyWhatItHolds) {
  TextConsole con;
  con.window(1, 1, 4, 2);
  const std::vector<std::uint8_t> shortBuffer{'a', 0x1F, 'b', 0x1F, 'c'};
  restoreWindow(con, shortBuffer);
  EXPECT_EQ(rowText(con, 1, 1, 4), "ab  ");
  EXPECT_EQ(con.cell(3, 1).attr, 0x07);
}

}  // namespace
}  // namespace kelvors
