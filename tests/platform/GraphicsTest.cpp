/*
 * Checks PixelGraphics by drawing and then reading the page's pixels back, one at a time with at()
 * or as a bounding box with inkOf(). Both helpers use absolute screen coordinates, while the
 * drawing calls count from the viewport's corner, so many expected values are the argument plus
 * that corner. Settings such as colour, fill, line style and viewport persist until changed, so
 * the order of calls within a test matters. The picture tests depend on one record layout: a four
 * byte header, rows of four colour planes and two closing bytes. The text window tests compare
 * whole 8 x 14 cells with the VGA glyphs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GraphicsInk.h"
#include "platform/Fonts.h"
#include "platform/PixelGraphics.h"

namespace kelvors {
namespace {

using testing::at;
using testing::inkOf;

TEST(GraphicsTest, StartsInTheLibraryDefaults) {
  PixelGraphics g;
  EXPECT_EQ(g.color(), 15);
  EXPECT_EQ(g.bkColor(), 0);
  EXPECT_EQ(g.fillSettings(), (FillSettings{FillPattern::Solid, 15}));
  EXPECT_EQ(g.lineSettings(), (LineSettings{LineStyle::Solid, NormWidth}));
  EXPECT_EQ(g.textSettings(), TextSettings{});
  EXPECT_EQ(g.viewPort(), ViewPort{});
  EXPECT_EQ(inkOf(g, 0).right, 639);
}

TEST(GraphicsTest, BarFillsInclusiveCornersGivenInEitherOrder) {
  PixelGraphics g;
  g.setFillStyle(FillPattern::Solid, 4);
  g.bar(20, 30, 10, 5);  // right-to-left, bottom-to-top
  const auto ink = inkOf(g, 4);
  EXPECT_EQ(ink.left, 10);
  EXPECT_EQ(ink.top, 5);
  EXPECT_EQ(ink.right, 20);
  EXPECT_EQ(ink.bottom, 30);
  g.setColor(9);
  // The fill colour is still 4, so the drawing colour 9 must not appear anywhere.
  g.bar(40, 40, 50, 50);
  EXPECT_TRUE(inkOf(g, 9).empty()) << "a bar has no outline";
}

TEST(GraphicsTest, FlatBarIsClearedAndOutlinedInTheLineStyle) {
  PixelGraphics g;
  g.setFillStyle(FillPattern::Solid, 2);
  g.bar(0, 0, 639, 349);
  g.setBkColor(1);
  g.setFillStyle(FillPattern::Empty, 0);
  g.setColor(4);
  g.bar3d(100, 50, 200, 150, 0, false);
  EXPECT_EQ(at(g, 100, 50), 4);
  EXPECT_EQ(at(g, 200, 150), 4);
  EXPECT_EQ(at(g, 150, 50), 4);
  EXPECT_EQ(at(g, 101, 51), 1) << "empty fill paints the background colour";
  EXPECT_EQ(at(g, 99, 50), 2);
  EXPECT_EQ(at(g, 150, 151), 2);

  // Thick lines widen the outline by one pixel each way, corners included.
  g.setLineStyle(LineStyle::Solid, ThickWidth);
  g.setColor(3);
  // A line three pixels wide around the corner (300, 50) covers 299 to 301 and 49 to 51, so (301,
  // 51) is still outline and (302, 52) is the first filled pixel.
  g.bar3d(300, 50, 400, 150, 0, false);
  const auto ink = inkOf(g, 3);
  EXPECT_EQ(ink.left, 299);
  EXPECT_EQ(ink.top, 49);
  EXPECT_EQ(ink.right, 401);
  EXPECT_EQ(ink.bottom, 151);
  EXPECT_EQ(at(g, 299, 49), 3);
  EXPECT_EQ(at(g, 301, 51), 3);
  EXPECT_EQ(at(g, 302, 52), 1);

  // With depth the box gets its receding edges to the upper right.
  g.setLineStyle(LineStyle::Solid, NormWidth);
  g.setColor(5);
  // Depth 10 moves the front's top corners 10 to the right and 10 up: (500, 100) to (510, 90) and
  // (450, 100) to (460, 90).
  g.bar3d(450, 100, 500, 150, 10, true);
  EXPECT_EQ(at(g, 510, 90), 5);
  EXPECT_EQ(at(g, 460, 90), 5);
}

TEST(GraphicsTest, FillPatternsUseFillAndBackgroundColours) {
  struct Case {
    FillPattern pattern;
    int setPixelsPerTile;  // of 64
  };
  const Case cases[] = {{FillPattern::Empty, 0},       {FillPattern::Solid, 64},  {FillPattern::Line, 32},
                        {FillPattern::LtSlash, 8},     {FillPattern::Slash, 24},  {FillPattern::BkSlash, 32},
                        {FillPattern::LtBkSlash, 32},  {FillPattern::Hatch, 28},  {FillPattern::XHatch, 16},
                        {FillPattern::Interleave, 32}, {FillPattern::WideDot, 4}, {FillPattern::CloseDot, 8}};
  for (const Case& c : cases) {
    PixelGraphics g;
    g.setBkColor(1);
    g.setFillStyle(c.pattern, 14);
    // The bar covers two tiles each way, so the first tile can be compared with the one diagonally
    // after it.
    g.bar(0, 0, 15, 15);
    int fg = 0, bg = 0;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        fg += at(g, x, y) == 14;
        bg += at(g, x, y) == 1;
        // The pattern repeats every eight pixels both ways.
        EXPECT_EQ(at(g, x, y), at(g, x + 8, y + 8));
      }
    }
    EXPECT_EQ(fg, c.setPixelsPerTile) << static_cast<int>(c.pattern);
    // No third colour may appear: Hatch sets 28 pixels in the fill colour, so the other 36 must be
    // background.
    EXPECT_EQ(fg + bg, 64) << static_cast<int>(c.pattern);
  }
}

// The pattern must follow the pixel's place on the screen and not the bar's own corner. Only then
// does a bar drawn in two pieces, meeting between x 30 and 31, equal the same bar drawn whole.
TEST(GraphicsTest, PatternsAreAlignedToTheScreen) {
  PixelGraphics one, two;
  one.setFillStyle(FillPattern::Interleave, 7);
  two.setFillStyle(FillPattern::Interleave, 7);
  one.bar(3, 5, 60, 40);
  two.bar(3, 5, 30, 40);
  two.bar(31, 5, 60, 40);
  EXPECT_EQ(std::memcmp(one.page(0), two.page(0), Graphics::Width * Graphics::Height), 0);
}

TEST(GraphicsTest, ViewportMovesTheOriginAndClips) {
  PixelGraphics g;
  g.setViewPort(100, 50, 199, 99, true);
  g.putPixel(0, 0, 6);
  EXPECT_EQ(at(g, 100, 50), 6);
  EXPECT_EQ(g.getPixel(0, 0), 6);
  g.putPixel(100, 0, 6);  // just right of the viewport
  EXPECT_EQ(at(g, 200, 50), 0);

  g.setFillStyle(FillPattern::Solid, 2);
  // The bar would cover x 80 to 600 and y 30 to 550 on the screen; clipping leaves just the
  // viewport, both its edges included.
  g.bar(-20, -20, 500, 500);
  auto ink = inkOf(g, 2);
  EXPECT_EQ(ink.left, 100);
  EXPECT_EQ(ink.top, 50);
  EXPECT_EQ(ink.right, 199);
  EXPECT_EQ(ink.bottom, 99);

  g.setColor(12);
  g.line(-50, 25, 300, 25);
  ink = inkOf(g, 12);
  EXPECT_EQ(ink.left, 100);
  EXPECT_EQ(ink.right, 199);
  EXPECT_EQ(ink.top, 75);

  // Without clipping the origin still moves, but drawing goes beyond.
  g.setViewPort(100, 50, 199, 99, false);
  g.setFillStyle(FillPattern::Solid, 3);
  // Moved by the origin (100, 50), this covers x 190 to 220 and y 90 to 110, past the viewport's
  // right and bottom edges.
  g.bar(90, 40, 120, 60);
  ink = inkOf(g, 3);
  EXPECT_EQ(ink.left, 190);
  EXPECT_EQ(ink.right, 220);
  EXPECT_EQ(ink.bottom, 110);

  // An impossible viewport is refused.
  g.setViewPort(10, 10, 5, 5, true);
  EXPECT_EQ(g.viewPort(), (ViewPort{100, 50, 199, 99, false}));
}

TEST(GraphicsTest, ClearsUseTheBackgroundAndClearDeviceResetsTheViewport) {
  PixelGraphics g;
  g.setFillStyle(FillPattern::Solid, 2);
  g.bar(0, 0, 639, 349);
  g.setBkColor(1);
  g.setViewPort(10, 20, 30, 40, true);
  g.clearViewPort();
  EXPECT_EQ(at(g, 10, 20), 1);
  EXPECT_EQ(at(g, 30, 40), 1);
  EXPECT_EQ(at(g, 31, 40), 2);
  EXPECT_EQ(at(g, 9, 20), 2);

  // Drawing and showing use separately chosen pages: clearDevice() works on the active page 1, and
  // the visual page stays 0 until it is set.
  g.setActivePage(1);
  g.setBkColor(5);
  g.clearDevice();
  EXPECT_EQ(g.viewPort(), ViewPort{});
  EXPECT_EQ(inkOf(g, 5, 1).left, 0);
  EXPECT_EQ(inkOf(g, 5, 1).bottom, 349);
  EXPECT_EQ(at(g, 320, 175, 0), 2) << "the other page is untouched";
  EXPECT_EQ(g.visualPage(), 0);
  g.setVisualPage(1);
  EXPECT_EQ(g.visualPage(), 1);
}

TEST(GraphicsTest, LineStylesAndThickness) {
  PixelGraphics g;
  g.setColor(15);
  g.setLineStyle(LineStyle::Dotted, NormWidth);
  g.line(0, 10, 15, 10);
  // Dotted: two on, two off.
  const int dotted[] = {1, 1, 0, 0, 1, 1, 0, 0};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(at(g, x, 10) == 15, dotted[x] == 1) << x;

  g.setLineStyle(LineStyle::Solid, ThickWidth);
  g.line(100, 100, 200, 110);  // mostly horizontal: thick across y
  // The thickness goes across the line's longer direction. This line is 100 wide and 10 high, so
  // at x 100 it covers y 99 to 101; the next is 5 wide and 100 high and covers x 299 to 301 at y
  // 100.
  EXPECT_EQ(at(g, 100, 99), 15);
  EXPECT_EQ(at(g, 100, 101), 15);
  EXPECT_EQ(at(g, 100, 102), 0);
  g.line(300, 100, 305, 200);  // mostly vertical: thick across x
  EXPECT_EQ(at(g, 299, 100), 15);
  EXPECT_EQ(at(g, 301, 100), 15);
  EXPECT_EQ(at(g, 302, 100), 0);
}

TEST(GraphicsTest, ImageSizeMatchesTheImageSetRecords) {
  PixelGraphics g;
  // A record has 6 bytes besides its pixels, and a row takes four planes of one bit a pixel,
  // rounded up to whole bytes. 32 x 25 gives 6 + 4 * 4 * 25 = 406; a width of 257 needs 33 bytes a
  // plane; a single pixel still takes 4 + 6 = 10.
  EXPECT_EQ(g.imageSize(0, 0, 31, 24), 406u);
  EXPECT_EQ(g.imageSize(192, 100, 448, 225), 6u + 4u * 33u * 126u);
  EXPECT_EQ(g.imageSize(5, 5, 5, 5), 10u);
}

TEST(GraphicsTest, GetImageWritesPlanesLeftmostPixelHighest) {
  PixelGraphics g;
  g.setViewPort(200, 100, 639, 349, true);
  g.putPixel(0, 0, 5);   // blue + red
  g.putPixel(9, 1, 8);   // intensity
  g.putPixel(2, 0, 15);  // everything
  // The 0xAA filling makes any byte that getImage() leaves unwritten show up in the comparison.
  std::vector<std::uint8_t> buf(g.imageSize(0, 0, 9, 1), 0xAA);
  ASSERT_EQ(buf.size(), 6u + 4u * 2u * 2u);
  g.getImage(0, 0, 9, 1, buf.data());
  // Sizes are stored low byte first. In row 0 the pixel at x 0 is bit 0x80 and the one at x 2 is
  // bit 0x20. Colour 5 sets only blue and red, colour 15 all four, so blue and red hold 0xA0,
  // green and intensity 0x20. In row 1, x 9 is bit 0x40 of the second byte, in the intensity plane
  // only.
  const std::vector<std::uint8_t> expected = {
      9,    0, 1,    0,                       // width-1, height-1
      0xA0, 0, 0x20, 0, 0xA0, 0, 0x20, 0,     // row 0: planes blue, green, red, intensity
      0,    0, 0,    0, 0,    0, 0,    0x40,  // row 1
      0,    0};
  EXPECT_EQ(buf, expected);
}

TEST(GraphicsTest, PutImageRoundTripsAndCombinesInEveryMode) {
  PixelGraphics g;
  for (int y = 0; y < 25; ++y) {
    // Neighbouring pixels differ and all 16 colours occur, so a shifted picture or a swapped plane
    // would show.
    for (int x = 0; x < 32; ++x) g.putPixel(x, y, (x + 3 * y) & 15);
  }
  std::vector<std::uint8_t> image(g.imageSize(0, 0, 31, 24));
  g.getImage(0, 0, 31, 24, image.data());
  g.putImage(300, 200, image, PutMode::Copy);
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 32; ++x) ASSERT_EQ(at(g, 300 + x, 200 + y), (x + 3 * y) & 15) << x << "," << y;
  }

  struct Case {
    PutMode mode;
    int result;
  };
  // These two values pair the bits in the four possible ways, 1 with 1, 1 with 0, 0 with 1 and 0
  // with 0. Each mode then has its own result: Copy 10, Xor 6, Or 14, And 8 and Not 5.
  const int dst = 0b1100, src = 0b1010;
  const Case cases[] = {{PutMode::Copy, src},
                        {PutMode::Xor, dst ^ src},
                        {PutMode::Or, dst | src},
                        {PutMode::And, dst & src},
                        {PutMode::Not, ~src & 15}};
  g.putPixel(0, 0, src);
  std::vector<std::uint8_t> pixel(g.imageSize(0, 0, 0, 0));
  g.getImage(0, 0, 0, 0, pixel.data());
  for (const Case& c : cases) {
    // The target is set again for each mode, because the previous putImage() changed it.
    g.putPixel(10, 10, dst);
    g.putImage(10, 10, pixel, c.mode);
    EXPECT_EQ(g.getPixel(10, 10), c.result) << static_cast<int>(c.mode);
  }
}

TEST(GraphicsTest, PutImageClipsToTheViewport) {
  PixelGraphics g;
  g.setFillStyle(FillPattern::Solid, 9);
  g.bar(0, 0, 31, 24);
  std::vector<std::uint8_t> image(g.imageSize(0, 0, 31, 24));
  g.getImage(0, 0, 31, 24, image.data());
  g.clearDevice();
  g.setViewPort(100, 100, 119, 109, true);
  // The picture would cover x 90 to 121 and y 90 to 114 on the screen, so it reaches past the
  // viewport on all four sides.
  g.putImage(-10, -10, image, PutMode::Copy);
  const auto ink = inkOf(g, 9);
  EXPECT_EQ(ink.left, 100);
  EXPECT_EQ(ink.top, 100);
  EXPECT_EQ(ink.right, 119);
  EXPECT_EQ(ink.bottom, 109);
  EXPECT_EQ(at(g, 120, 105), 0);
  // Off the screen entirely: nothing happens, nothing breaks.
  g.setViewPort(0, 0, 639, 349, true);
  // At (630, 340) the picture's first 10 columns and 10 rows still land on the screen, down to the
  // corner checked below. At (-40, -40) it ends at (-9, -16), and nothing is drawn.
  g.putImage(630, 340, image, PutMode::Copy);
  g.putImage(-40, -40, image, PutMode::Copy);
  EXPECT_EQ(at(g, 639, 349), 9);
}

// A picture comes from a file: its header may claim a size its buffer does
// not hold. Only the whole rows that are in the buffer are drawn.
TEST(GraphicsTest, PutImageNeverReadsPastItsBuffer) {
  // The rows drawn are those that fit into the bytes after the four byte header. A width of 64
  // takes 4 * 8 = 32 bytes a row, so 402 bytes hold 12 whole rows and the last is row 11. A width
  // of 32 takes 16 bytes a row, which gives 25 rows whatever height is claimed. A width of 3301
  // needs 1652 bytes for one row, so nothing is drawn.
  struct Case {
    const char* what;
    int widthLess1, heightLess1;
    std::size_t size;
    int right, bottom;  // of the ink drawn from (0, 0); -1 for none
  } const cases[] = {
      {"a whole 32 x 25 record", 31, 24, 406, 31, 24},
      {"every header byte FF", 0xFFFF, 0xFFFF, 406, -1, -1},
      {"taller than the record", 31, 0xFFFF, 406, 31, 24},
      {"wider than the record", 63, 24, 406, 63, 11},
      {"a row too wide for the buffer", 3300, 0, 406, -1, -1},
      {"header only", 31, 24, 4, -1, -1},
      {"shorter than a header", 31, 24, 3, -1, -1},
      {"empty", 31, 24, 0, -1, -1},
  };
  for (const Case& c : cases) {
    PixelGraphics g;
    // Exactly `size` bytes, so that AddressSanitizer sees any byte beyond.
    std::vector<std::uint8_t> image(c.size, 0xFF);
    const std::uint8_t header[4] = {
        static_cast<std::uint8_t>(c.widthLess1), static_cast<std::uint8_t>(c.widthLess1 >> 8),
        static_cast<std::uint8_t>(c.heightLess1), static_cast<std::uint8_t>(c.heightLess1 >> 8)};
    // Copies no more header bytes than the buffer has; the last two cases are shorter than a
    // header.
    std::copy_n(header, std::min<std::size_t>(4, c.size), image.begin());
    g.putImage(0, 0, image, PutMode::Copy);
    // The 0xFF filling sets all four planes, so a drawn pixel has colour 15. When none is drawn,
    // Ink keeps right and bottom at -1, as the table expects.
    const auto ink = inkOf(g, 15);
    EXPECT_EQ(ink.right, c.right) << c.what;
    EXPECT_EQ(ink.bottom, c.bottom) << c.what;
  }
}

struct JustifyCase {
  Font font;
  int size;
  HJustify h;
  VJustify v;
};

class Justification : public ::testing::TestWithParam<JustifyCase> {};

TEST_P(Justification, InkLiesOnTheRightSideOfThePoint) {
  const JustifyCase& c = GetParam();
  PixelGraphics g;
  g.setColor(14);
  g.setTextStyle(c.font, 0, c.size);
  g.setTextJustify(c.h, c.v);
  g.outTextXY(320, 175, "HELLO");
  const auto ink = inkOf(g, 14);
  ASSERT_FALSE(ink.empty());
  const int w = g.textWidth("HELLO"), h = g.textHeight("HELLO");
  switch (c.h) {
    case HJustify::Left:
      EXPECT_GE(ink.left, 320);
      // A letter may have some blank space at its side, so the ink may begin up to an eighth of
      // the width after the point: 5 pixels for Font::Default at size 1, where the text is 40
      // wide.
      EXPECT_LE(ink.left, 320 + w / 8);
      break;
    case HJustify::Centre:
      EXPECT_NEAR(ink.centreX(), 320, 2.5);
      break;
    case HJustify::Right:
      EXPECT_LE(ink.right, 320);
      EXPECT_GE(ink.right, 320 - w / 8);
      break;
  }
  switch (c.v) {
    case VJustify::Top:
      EXPECT_GE(ink.top, 175);
      EXPECT_LE(ink.bottom, 175 + h);
      break;
    case VJustify::Centre:
      EXPECT_NEAR(ink.centreY(), 175, 1.5);
      break;
    case VJustify::Bottom:
      EXPECT_LE(ink.bottom, 175);
      EXPECT_GE(ink.top, 175 - h);
      break;
  }
}

// Not every combination is listed, but each font and each horizontal and vertical choice occurs at
// least once.
INSTANTIATE_TEST_SUITE_P(AllFonts, Justification,
                         ::testing::Values(JustifyCase{Font::Default, 2, HJustify::Centre, VJustify::Centre},
                                           JustifyCase{Font::Small, 5, HJustify::Centre, VJustify::Centre},
                                           JustifyCase{Font::SansSerif, 4, HJustify::Centre, VJustify::Centre},
                                           JustifyCase{Font::Triplex, 10, HJustify::Centre, VJustify::Centre},
                                           JustifyCase{Font::Triplex, 3, HJustify::Left, VJustify::Top},
                                           JustifyCase{Font::Small, 6, HJustify::Right, VJustify::Bottom},
                                           JustifyCase{Font::Default, 1, HJustify::Left, VJustify::Centre},
                                           JustifyCase{Font::Default, 3, HJustify::Right, VJustify::Top},
                                           JustifyCase{Font::SansSerif, 3, HJustify::Left, VJustify::Bottom}));

TEST(GraphicsTest, BitmapTextIsTheEightByEightFontScaled) {
  PixelGraphics g;
  g.setColor(10);
  g.setTextJustify(HJustify::Left, VJustify::Top);
  g.setTextStyle(Font::Default, 0, 2);
  g.outTextXY(40, 30, "A");
  const std::uint8_t* glyph = vgaGlyph8('A');
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < 8; ++col) {
      // At size 2 a glyph pixel becomes a 2 x 2 block; its upper left and lower right pixels are
      // compared with the glyph's bit, where 0x80 is the leftmost column.
      const bool set = glyph[row] & (0x80 >> col);
      EXPECT_EQ(at(g, 40 + 2 * col, 30 + 2 * row) == 10, set) << row << "," << col;
      EXPECT_EQ(at(g, 41 + 2 * col, 31 + 2 * row) == 10, set) << row << "," << col;
    }
  }
}

TEST(GraphicsTest, VerticalTextReadsUpwards) {
  PixelGraphics g;
  g.setColor(10);
  g.setTextStyle(Font::Small, 1, 5);
  g.setTextJustify(HJustify::Left, VJustify::Top);
  g.outTextXY(300, 300, "VERTICAL");
  const auto ink = inkOf(g, 10);
  // Eight letters running upwards make the ink much taller than wide, and it must end at or above
  // the starting point.
  EXPECT_GT(ink.bottom - ink.top, 3 * (ink.right - ink.left));
  EXPECT_LE(ink.bottom, 300);
}

// Fills the screen with colour 3 and returns the 8 x 14 cell as drawn.
std::vector<int> cellAt(const PixelGraphics& g, int col, int row) {
  // Reads page 0 only. Columns and rows count from 1: cell (1, 24) covers x 0 to 7 and y 322 to
  // 335.
  std::vector<int> cell;
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 8; ++x) cell.push_back(at(g, 8 * (col - 1) + x, 14 * (row - 1) + y));
  }
  return cell;
}

// Builds the 112 pixels in the same order as cellAt(), row by row from the left, so that the two
// vectors can be compared directly.
std::vector<int> expectedCell(std::uint8_t ch, int fg, int bg) {
  std::vector<int> cell;
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 8; ++x) cell.push_back((vgaGlyph14(ch)[y] & (0x80 >> x)) ? fg : bg);
  }
  return cell;
}

TEST(GraphicsTest, TextWindowWritesAndScrollsInsideItsRows) {
  PixelGraphics g;
  g.setFillStyle(FillPattern::Solid, 3);
  g.bar(0, 0, 639, 349);
  g.setColor(15);
  g.setBkColor(0);
  g.setTextWindowRows(24, 25);
  g.writeText("A\n\rB\n\rC");
  // The second line feed comes on the window's last row and scrolls: A is lost, B moves up to row
  // 24 and C is written on row 25.
  EXPECT_EQ(cellAt(g, 1, 24), expectedCell('B', 15, 0));
  EXPECT_EQ(cellAt(g, 1, 25), expectedCell('C', 15, 0));
  EXPECT_EQ(at(g, 0, 321), 3) << "row 23 is outside the window";
  EXPECT_EQ(at(g, 639, 321), 3);

  // BEL draws nothing, BS steps back, CR returns, LF alone keeps the column.
  g.writeText("\aX\bY\rZ\nQ");
  // The cursor stood at column 2 of row 25, after the C. X is written there and replaced by Y,
  // then Z replaces C in column 1. The line feed scrolls "ZY" up to row 24 and keeps column 2,
  // where Q is written.
  EXPECT_EQ(cellAt(g, 1, 24), expectedCell('Z', 15, 0));
  EXPECT_EQ(cellAt(g, 2, 24), expectedCell('Y', 15, 0));
  EXPECT_EQ(cellAt(g, 2, 25), expectedCell('Q', 15, 0));
  EXPECT_EQ(cellAt(g, 1, 25), expectedCell(' ', 15, 0)) << "the scrolled-in row is blank";
}

TEST(GraphicsTest, TextWindowWrapsAtColumnEighty) {
  PixelGraphics g;
  g.setColor(14);
  g.setBkColor(1);
  g.setTextWindowRows(24, 25);
  g.writeText(std::string(79, '-') + "+>");
  EXPECT_EQ(cellAt(g, 80, 24), expectedCell('+', 14, 1));
  EXPECT_EQ(cellAt(g, 1, 25), expectedCell('>', 14, 1));
  // Filling the last row scrolls the window as the cursor wraps.
  g.writeText(std::string(79, '=') + "!");
  // The cursor stood after the '>', so the 79 '=' fill columns 2 to 80 of row 25. The wrap scrolls
  // that row up to 24, and '!' starts the new one.
  EXPECT_EQ(cellAt(g, 1, 24), expectedCell('>', 14, 1));
  EXPECT_EQ(cellAt(g, 80, 24), expectedCell('=', 14, 1));
  EXPECT_EQ(cellAt(g, 1, 25), expectedCell('!', 14, 1));
  EXPECT_EQ(cellAt(g, 2, 25), expectedCell(' ', 14, 1));
  // The last pixel line of row 23 keeps colour 0: neither scroll may touch what lies above the
  // window.
  EXPECT_EQ(at(g, 0, 321), 0);
}

}  // namespace
}  // namespace kelvors
