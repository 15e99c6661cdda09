/*
 * Checks how renderTextScreen turns a TextConsole into one colour index per pixel. The tests fill
 * console cells, render them into a Screen and compare the result with cells rebuilt from the font
 * by glyphCell, or with single pixels around the cursor. The last test writes its picture to a PNG
 * and checks only that the writing succeeds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/Fonts.h"
#include "platform/Png.h"
#include "platform/TextConsole.h"
#include "platform/TextRenderer.h"

namespace kelvors {
namespace {

// 80 columns of 8 pixels and 25 rows of 14.
constexpr int W = 640, H = 350;

struct Screen {
  // Starts at 0xFF, outside the 16 colours, so a pixel the renderer skips fails the check for
  // values below 16.
  std::vector<std::uint8_t> px = std::vector<std::uint8_t>(W * H, 0xFF);
  int at(int x, int y) const { return px[static_cast<std::size_t>(y * W + x)]; }
  // The cell (1-based) as fg/bg indices, row after row.
  std::vector<int> cell(int col, int row) const {
    std::vector<int> out;
    for (int y = 0; y < 14; ++y)
      for (int x = 0; x < 8; ++x) out.push_back(at(8 * (col - 1) + x, 14 * (row - 1) + y));
    return out;
  }
};

std::vector<int> glyphCell(std::uint8_t ch, int fg, int bg) {
  std::vector<int> out;
  // The leftmost pixel is the high bit: x = 0 tests 0x80, x = 7 tests 0x01.
  for (int y = 0; y < 14; ++y)
    for (int x = 0; x < 8; ++x) out.push_back((vgaGlyph14(ch)[y] & (0x80 >> x)) ? fg : bg);
  return out;
}

TEST(GraphicsTextScreenTest, CellsUseTheirAttributeColours) {
  TextConsole con;
  // Hides the cursor, which would otherwise change pixels of a compared cell.
  con.setCursorShape(CursorShape{0x20, 0});
  con.cell(1, 1) = Cell{'A', 0x1E};     // yellow on blue
  con.cell(80, 25) = Cell{0xC9, 0x4F};  // white frame corner on red
  con.cell(40, 12) = Cell{'B', 0xF2};   // blinking green on light grey (bit 7 is blink, not bright)
  Screen s;
  renderTextScreen(con, true, true, s.px.data());
  EXPECT_EQ(s.cell(1, 1), glyphCell('A', 14, 1));
  EXPECT_EQ(s.cell(80, 25), glyphCell(0xC9, 15, 4));
  EXPECT_EQ(s.cell(40, 12), glyphCell('B', 2, 7));
  EXPECT_EQ(s.cell(2, 1), glyphCell(' ', 7, 0));
  for (std::uint8_t v : s.px) ASSERT_LT(v, 16) << "every pixel is drawn";

  renderTextScreen(con, false, true, s.px.data());
  // Equal colours make the expected cell plain background, whatever the glyph.
  EXPECT_EQ(s.cell(40, 12), glyphCell(' ', 7, 7)) << "a blinking character vanishes in its off phase";
  EXPECT_EQ(s.cell(1, 1), glyphCell('A', 14, 1));
}

TEST(GraphicsTextScreenTest, CursorFollowsShapeAndVisibility) {
  TextConsole con;
  con.cell(5, 3) = Cell{' ', 0x1C};
  con.gotoXY(5, 3);
  ASSERT_EQ(con.cursorColumn(), 5);
  ASSERT_EQ(con.cursorRow(), 3);
  con.setCursorShape(CursorShape{12, 13});
  Screen s;
  renderTextScreen(con, true, true, s.px.data());
  // Top left pixel of cell (5, 3): columns and rows count from 1, so x = 32 and y = 28.
  const int x = 8 * 4, y = 14 * 2;
  EXPECT_EQ(s.at(x, y + 11), 1);
  EXPECT_EQ(s.at(x, y + 12), 12) << "drawn in the cell's foreground";
  EXPECT_EQ(s.at(x + 7, y + 13), 12);

  con.setCursorShape(CursorShape{0, 13});  // block
  renderTextScreen(con, true, true, s.px.data());
  EXPECT_EQ(s.at(x, y), 12);

  renderTextScreen(con, true, false, s.px.data());
  EXPECT_EQ(s.at(x, y + 13), 1) << "the blink phase hides it";
  // Keeps start row 12, so only the added bit can make the cursor vanish.
  con.setCursorShape(CursorShape{0x20 | 12, 13});
  renderTextScreen(con, true, true, s.px.data());
  EXPECT_EQ(s.at(x, y + 13), 1) << "bit 5 of the start hides it";
}

TEST(GraphicsTextScreenTest, SnapshotOfAFramedScreen) {
  TextConsole con;
  for (auto& c : con.cells()) c = Cell{0xB0, 0x17};
  const char* text = "Kelvor Factory: \x82t\x82 \xC4\xC4\xB3\xDB\xB2\xB1\xB0 \x01\x02\x03\x04\x05\x06 \x10\x11\x18\x19";
  int col = 20;
  // The 39 characters fill columns 20 to 58. The cast keeps codes from 0x80 up positive where char
  // is signed.
  for (const char* p = text; *p; ++p) con.cell(col++, 12) = Cell{static_cast<std::uint8_t>(*p), 0x4E};
  Screen s;
  renderTextScreen(con, true, true, s.px.data());
  EXPECT_TRUE(writePng(std::string(KELVORS_TEST_OUT) + "/platform/text-screen.png", s.px.data(), W, H));
}

}  // namespace
}  // namespace kelvors
