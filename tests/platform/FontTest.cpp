#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "GraphicsInk.h"
#include "platform/CodePage437.h"
#include "platform/Fonts.h"
#include "platform/KeyScript.h"
#include "platform/PixelGraphics.h"
#include "platform/Png.h"
#include "platform/TextConsole.h"
#include "platform/TextRenderer.h"

namespace kelvors {
namespace {

using testing::inkOf;

// Going to Unicode and back must give the same code, so no two of the tested codes may share a
// character. Code 0 is left out because unicodeToCp437() returns 0 for a character that has no
// code.
TEST(FontTest, Cp437MapsBothWays) {
  for (int i = 1; i < 256; ++i) {
    if (i == 127) continue;  // the house glyph; typed 127 is DEL
    EXPECT_EQ(unicodeToCp437(cp437ToUnicode[static_cast<std::size_t>(i)]), i) << "code " << i;
  }
  // The round trip could also pass with two entries swapped, so two known characters are pinned
  // down: the single vertical box line and the small e with an acute accent.
  EXPECT_EQ(cp437ToUnicode[0xB3], U'\u2502');
  EXPECT_EQ(cp437ToUnicode[0x82], U'\u00E9');
  EXPECT_EQ(unicodeToCp437(U'\u20AC'), 0) << "the euro sign has no code";
  EXPECT_EQ(unicodeToCp437(U'\r'), '\r');
}

TEST(FontTest, Utf8OfEveryLengthAndEveryCp437Character) {
  const std::pair<char32_t, std::string_view> cases[] = {
      {U'A', "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& [c, bytes] : cases) {
    std::string out = "x";
    appendUtf8(out, c);
    EXPECT_EQ(out, "x" + std::string(bytes)) << "U+" << std::hex << static_cast<std::uint32_t>(c);
  }
  for (int i = 0; i < 256; ++i) {
    std::string out;
    appendUtf8(out, cp437ToUnicode[static_cast<std::size_t>(i)]);
    EXPECT_EQ(decodeUtf8(out), std::u32string(1, cp437ToUnicode[static_cast<std::size_t>(i)])) << "code " << i;
  }
}

TEST(FontTest, BitmapGlyphsComeFromTheConsoleFonts) {
  // Code 219 is the full block, with the eight pixels of each row set; the space is the opposite,
  // with none.
  const std::uint8_t* block14 = vgaGlyph14(219);
  const std::uint8_t* block8 = vgaGlyph8(219);
  for (int r = 0; r < 14; ++r) EXPECT_EQ(block14[r], 0xFF);
  for (int r = 0; r < 8; ++r) EXPECT_EQ(block8[r], 0xFF);
  for (int r = 0; r < 14; ++r) EXPECT_EQ(vgaGlyph14(' ')[r], 0);

  // A horizontal box line crosses the whole cell on exactly one row, so
  // that frames join up.
  int fullRows = 0;
  for (int r = 0; r < 14; ++r) fullRows += vgaGlyph14(196)[r] == 0xFF;
  EXPECT_EQ(fullRows, 1);

  auto same = [](const std::uint8_t* a, const std::uint8_t* b, int n) {
    for (int i = 0; i < n; ++i)
      if (a[i] != b[i]) return false;
    return true;
  };
  EXPECT_FALSE(same(vgaGlyph14('A'), vgaGlyph14('B'), 14));
  EXPECT_FALSE(same(vgaGlyph8('A'), vgaGlyph8('B'), 8));
}

// The cell of each code as the text screen draws it (8 x 14) and as the
// graphics font draws it (8 x 8), one byte a pixel row.
std::vector<std::vector<std::uint8_t>> renderedCells(bool textScreen) {
  // One entry a code, growing by a byte a pixel row to 14 or 8 bytes. The highest bit is the
  // leftmost pixel, as in the VGA glyph tables.
  std::vector<std::vector<std::uint8_t>> cells(256);
  if (textScreen) {
    // The console counts cells from 1, the pixels from 0. Code 200 goes to column 41 of row 3 (200
    // % 80 = 40, 200 / 80 = 2) and is read back from x 320, y 28. Attribute 0x0F is white on
    // black, so a set pixel reads as 15.
    TextConsole console;
    for (int code = 0; code < 256; ++code)
      console.cell(code % 80 + 1, code / 80 + 1) = Cell{static_cast<std::uint8_t>(code), 0x0F};
    std::vector<std::uint8_t> screen(Graphics::Width * Graphics::Height);
    renderTextScreen(console, true, false, screen.data());
    for (int code = 0; code < 256; ++code) {
      const int x0 = code % 80 * 8, y0 = code / 80 * 14;
      for (int y = 0; y < 14; ++y) {
        std::uint8_t row = 0;
        for (int x = 0; x < 8; ++x) {
          if (screen[static_cast<std::size_t>((y0 + y) * Graphics::Width + x0 + x)] == 15)
            row |= static_cast<std::uint8_t>(0x80u >> x);
        }
        cells[static_cast<std::size_t>(code)].push_back(row);
      }
    }
    return cells;
  }
  // The text style stays as a new PixelGraphics has it, since the 8 pixel spacing needs the 8 x 8
  // font at size 1. With 64 codes a line, code 200 is drawn and read at x 64, y 24.
  PixelGraphics g;
  g.setColor(15);
  g.setTextJustify(HJustify::Left, VJustify::Top);
  for (int code = 0; code < 256; ++code) {
    const char c = static_cast<char>(code);
    // The length is given as 1, so code 0 is passed as a character and does not end the text.
    g.outTextXY(code % 64 * 8, code / 64 * 8, std::string_view(&c, 1));
  }
  for (int code = 0; code < 256; ++code) {
    for (int y = 0; y < 8; ++y) {
      std::uint8_t row = 0;
      for (int x = 0; x < 8; ++x) {
        if (testing::at(g, code % 64 * 8 + x, code / 64 * 8 + y) == 15) row |= static_cast<std::uint8_t>(0x80u >> x);
      }
      cells[static_cast<std::size_t>(code)].push_back(row);
    }
  }
  return cells;
}

TEST(FontTest, EveryCodeHasItsOwnShape) {
  for (bool textScreen : {true, false}) {
    const auto cells = renderedCells(textScreen);
    // Keyed by the bitmap as a string: GCC 12 warns falsely on comparing
    // byte vectors in Release builds.
    std::map<std::string, int> seen;
    for (int code = 0; code < 256; ++code) {
      // The adapter draws 0, the space and 255 all blank.
      if (code == 0 || code == ' ' || code == 255) {
        // The blank codes must match the space and stay out of the map, where the second of them
        // would be reported as a repeat.
        EXPECT_EQ(cells[static_cast<std::size_t>(code)], cells[' ']) << code;
        continue;
      }
      const auto& cell = cells[static_cast<std::size_t>(code)];
      // emplace() keeps the entry that is already there, so on a failure it->second is the earlier
      // code with the same bitmap.
      const auto [it, fresh] = seen.emplace(std::string(cell.begin(), cell.end()), code);
      EXPECT_TRUE(fresh) << (textScreen ? "8 x 14" : "8 x 8") << ": code " << code << " looks like code " << it->second;
    }
  }
}

// The lines leaving each box-drawing character through the top, right,
// bottom and left of its cell: 0 none, 1 single, 2 double.
struct BoxArms {
  int code;
  // One digit a side, clockwise from the top. "1210" for code 198 is a single line up and down, a
  // double line to the right and nothing to the left.
  const char* urdl;
};
constexpr BoxArms Boxes[] = {
    {179, "1010"}, {180, "1011"}, {181, "1012"}, {182, "2021"}, {183, "0021"}, {184, "0012"}, {185, "2022"},
    {186, "2020"}, {187, "0022"}, {188, "2002"}, {189, "2001"}, {190, "1002"}, {191, "0011"}, {192, "1100"},
    {193, "1101"}, {194, "0111"}, {195, "1110"}, {196, "0101"}, {197, "1111"}, {198, "1210"}, {199, "2120"},
    {200, "2200"}, {201, "0220"}, {202, "2202"}, {203, "0222"}, {204, "2220"}, {205, "0202"}, {206, "2222"},
    {207, "1202"}, {208, "2101"}, {209, "0212"}, {210, "0121"}, {211, "2100"}, {212, "1200"}, {213, "0210"},
    {214, "0120"}, {215, "2121"}, {216, "1212"}, {217, "1001"}, {218, "0110"},
};

// Where a glyph's ink crosses one edge of its cell, as a bit set along it.
unsigned edge(const std::vector<std::uint8_t>& g, char side) {
  // The top and bottom edges are a row byte as it stands, leftmost pixel in bit 7. The left and
  // right edges take one pixel from each row and put row y into bit y. Only opposite sides can be
  // compared, as both then use the same bit order.
  unsigned bits = 0;
  const int h = static_cast<int>(g.size());
  switch (side) {
    case 'u':
      return g.front();
    case 'd':
      return g.back();
    case 'l':
      for (int y = 0; y < h; ++y) bits |= (g[static_cast<std::size_t>(y)] >> 7 & 1u) << y;
      return bits;
    default:
      for (int y = 0; y < h; ++y) bits |= (g[static_cast<std::size_t>(y)] & 1u) << y;
      return bits;
  }
}

// The number of separate lines crossing an edge: runs of set bits.
int lines(unsigned bits) { return std::popcount(bits & ~(bits << 1)); }

// Checks each character alone, then each ordered pair, a character with itself included. Right
// against left and bottom against top are enough, because the other two directions are the same
// pairs seen from the other character.
TEST(FontTest, BoxLinesJoinAcrossCells) {
  for (bool textScreen : {true, false}) {
    const auto cells = renderedCells(textScreen);
    const char* font = textScreen ? "8 x 14" : "8 x 8";
    auto glyph = [&](int code) { return cells[static_cast<std::size_t>(code)]; };
    for (const BoxArms& a : Boxes) {
      // Each arm leaves the cell as as many lines as it has, and a cell
      // edge without an arm is left blank.
      const char sides[] = {'u', 'r', 'd', 'l'};
      for (int i = 0; i < 4; ++i) {
        // lines() keeps the bits whose lower neighbour is clear, the start of each run, and counts
        // them: an edge of 0110110 leaves 0010010, which is 2 lines and matches the digit '2'.
        EXPECT_EQ(lines(edge(glyph(a.code), sides[i])), a.urdl[i] - '0')
            << font << " code " << a.code << " side " << sides[i];
      }
      // Whatever comes next in the same kind of line meets it exactly.
      for (const BoxArms& b : Boxes) {
        // Equal digits mean the same kind of line, and 0 means there is nothing to join. Code 196
        // (right 1) must meet code 180 (left 1) but is not compared with code 185 (left 2).
        if (a.urdl[1] != '0' && a.urdl[1] == b.urdl[3]) {
          EXPECT_EQ(edge(glyph(a.code), 'r'), edge(glyph(b.code), 'l')) << font << ": " << a.code << " then " << b.code;
        }
        if (a.urdl[2] != '0' && a.urdl[2] == b.urdl[0]) {
          EXPECT_EQ(edge(glyph(a.code), 'd'), edge(glyph(b.code), 'u')) << font << ": " << a.code << " over " << b.code;
        }
      }
    }
  }
}

TEST(FontTest, StrokedFontsAreDistinctFaces) {
  const StrokeFontData& small = strokeFontData(Font::Small);
  const StrokeFontData& sans = strokeFontData(Font::SansSerif);
  const StrokeFontData& triplex = strokeFontData(Font::Triplex);
  EXPECT_NE(&small, &sans);
  EXPECT_NE(&sans, &triplex);
  for (const StrokeFontData* f : {&small, &sans, &triplex}) {
    // y grows downwards, so the top of the capitals has the smallest value and the descender the
    // largest.
    EXPECT_LT(f->capTop, f->baseline);
    EXPECT_LT(f->baseline, f->descender);
    EXPECT_GT(f->glyphs['A' - StrokeFirstChar].count, 2);
    EXPECT_GT(f->glyphs['W' - StrokeFirstChar].right, f->glyphs['i' - StrokeFirstChar].right);
  }
  // Triplex letters are drawn with more strokes than the simple faces.
  EXPECT_GT(triplex.glyphs['E' - StrokeFirstChar].count, 2 * sans.glyphs['E' - StrokeFirstChar].count);
}

// Every text the screens place, at its font and size, inside its box.
struct Placement {
  const char* what;
  Font font;
  int size;
  HJustify h;
  VJustify v;
  int x, y;
  const char* text;
  int boxLeft, boxTop, boxRight, boxBottom;
};

class TextFits : public ::testing::TestWithParam<Placement> {};

TEST_P(TextFits, InkStaysInsideItsBox) {
  const Placement& p = GetParam();
  PixelGraphics g;
  g.setColor(14);
  g.setTextStyle(p.font, 0, p.size);
  g.setTextJustify(p.h, p.v);
  g.outTextXY(p.x, p.y, p.text);
  const auto ink = inkOf(g, 14);
  // The test must stop here when nothing was drawn: an empty Ink has left and top at 1 << 20 and
  // right and bottom at -1, so the four limits below would pass.
  ASSERT_FALSE(ink.empty());
  EXPECT_GE(ink.left, p.boxLeft) << p.text;
  EXPECT_LE(ink.right, p.boxRight) << p.text;
  EXPECT_GE(ink.top, p.boxTop) << p.text;
  EXPECT_LE(ink.bottom, p.boxBottom) << p.text;
  // The measured width is what was drawn, give or take the pen.
  EXPECT_NEAR(g.textWidth(p.text), ink.right - ink.left + 1, 0.25 * g.textWidth(p.text) + 4) << p.text;
}

constexpr auto L = HJustify::Left;
constexpr auto C = HJustify::Centre;
constexpr auto VT = VJustify::Top;
constexpr auto VC = VJustify::Centre;
const char* const Credit = "Kelvors 1.0 - a robot programming game - written in C++20";

// Coordinates are absolute, also for the dialog box: its fourth help line has x 192 + 128 = 320
// and y 100 + 8 + 3 * 17 = 159, and must stay inside the frame from 192 to 448. The cases are
// named by index because gtest wants unique names without spaces, while the labels contain spaces
// and repeat. A row inserted in the middle renumbers the cases after it.
INSTANTIATE_TEST_SUITE_P(
    Screens, TextFits,
    ::testing::Values(
        // Battle page.
        Placement{"plate K", Font::SansSerif, 4, L, VT, 211, -6, "K", 205, 0, 233, 23},
        Placement{"plate ELVORS", Font::Triplex, 2, L, VT, 234, 1, "ELVORS", 234, 0, 310, 23},
        Placement{"credit", Font::Small, 6, C, VC, 257, 338, Credit, 0, 328, 639, 349},
        Placement{"status", Font::Small, 6, C, VC, 561, 46, "STATUS:", 512, 30, 607, 60},
        Placement{"long name", Font::Small, 5, C, VC, 560, 65, "WWWWWWWW", 512, 55, 608, 75},
        Placement{"name", Font::Small, 5, C, VC, 560, 65, "Computer", 512, 55, 608, 75},
        Placement{"energy", Font::Small, 5, C, VC, 570, 87, "100", 542, 77, 600, 97},
        Placement{"clock", Font::Small, 5, C, VC, 560, 315, "00:00:00", 515, 308, 605, 322},
        // Dialog box, relative to its corner at (192, 100).
        Placement{"dialog", Font::Small, 5, C, VC, 320, 159, "Press ENTER, H, F, B, or Q", 193, 152, 447, 166},
        Placement{"dialog", Font::Small, 5, C, VC, 320, 125, "Use up/down cursor keys", 193, 118, 447, 132},
        Placement{"dialog", Font::Small, 5, C, VC, 320, 205, "the battle? (Y/N)", 193, 198, 447, 212},
        // Statistics page.
        Placement{"title", Font::SansSerif, 4, C, VC, 320, 9, "Kelvors Statistics Screen", 30, 0, 608, 23},
        Placement{"name head", Font::SansSerif, 3, C, VC, 96, 44, "Name:", 33, 28, 190, 62},
        Placement{"speed", Font::Small, 5, C, VC, 160, 305, "SPEED: 100.0%", 60, 300, 260, 320},
        Placement{"turns", Font::Small, 5, C, VC, 480, 305, "TURNS: 123456", 370, 298, 605, 312},
        Placement{"max energy", Font::Small, 5, C, VC, 224, 50, "Max Energy", 160, 44, 290, 60},
        Placement{"press", Font::Small, 5, C, VC, 320, 315, "Press a key.", 200, 308, 440, 322},
        // Title screen and main menu.
        Placement{"title", Font::Triplex, 10, C, VC, 323, 203, "Kelvors", 0, 100, 639, 310},
        Placement{"title 1", Font::Triplex, 1, C, VC, 320, 20, "Kelvors", 280, 10, 360, 30},
        Placement{"press", Font::Small, 4, C, VC, 320, 340, "Press a key to begin.", 0, 333, 639, 349},
        Placement{"menu title", Font::Triplex, 5, C, VC, 322, 22, "Kelvors", 100, 0, 540, 48},
        Placement{"menu item", Font::Triplex, 3, C, VC, 320, 135, "Kelvor Factory", 225, 121, 415, 149},
        Placement{"menu item", Font::Triplex, 3, C, VC, 320, 165, "Kelvor Battle", 225, 151, 415, 179},
        Placement{"menu credit", Font::Small, 3, C, VC, 320, 340, Credit, 0, 333, 639, 349},
        Placement{"slot", Font::Default, 1, L, VC, 458, 300, "Kelvor #5:WWWWWWWW", 458, 296, 639, 304}),
    [](const ::testing::TestParamInfo<Placement>& param) { return "case" + std::to_string(param.index); });

// Two colours let inkOf() measure the initial and the rest of the word separately on one page. The
// positions are those of the two plate rows in the table above.
TEST(FontTest, TitlePlateReadsAsOneWord) {
  PixelGraphics g;
  g.setTextJustify(HJustify::Left, VJustify::Top);
  g.setColor(14);
  g.setTextStyle(Font::SansSerif, 0, 4);
  g.outTextXY(211, -6, "K");
  const auto k = inkOf(g, 14);
  g.setColor(13);
  g.setTextStyle(Font::Triplex, 0, 2);
  g.outTextXY(234, 1, "ELVORS");
  const auto rest = inkOf(g, 13);
  // Same baseline, a letter's gap between the K and the E, and the initial
  // taller than the rest.
  EXPECT_NEAR(k.bottom, rest.bottom, 1);
  // A difference of 1 means neighbouring columns with nothing between them; 6 leaves five blank
  // columns.
  EXPECT_GE(rest.left - k.right, 1);
  EXPECT_LE(rest.left - k.right, 6);
  EXPECT_GT(k.bottom - k.top, rest.bottom - rest.top);
}

TEST(FontTest, SizesGrowAndDialogLinesDoNotTouch) {
  PixelGraphics g;
  for (Font f : {Font::Default, Font::Small, Font::SansSerif, Font::Triplex}) {
    int lastWidth = 0, lastHeight = 0;
    for (int size = 1; size <= 10; ++size) {
      g.setTextStyle(f, 0, size);
      // The width must grow with each size, while the height may stay the same from one size to
      // the next.
      EXPECT_GT(g.textWidth("Kelvors"), lastWidth) << static_cast<int>(f) << " size " << size;
      EXPECT_GE(g.textHeight("Kelvors"), lastHeight) << static_cast<int>(f) << " size " << size;
      lastWidth = g.textWidth("Kelvors");
      lastHeight = g.textHeight("Kelvors");
    }
  }
  g.setTextStyle(Font::Default, 0, 3);
  // Three characters of 8 x 8 pixels at size 3 are 3 * 8 * 3 = 72 wide and 8 * 3 = 24 high.
  EXPECT_EQ(g.textWidth("abc"), 72);
  EXPECT_EQ(g.textHeight("abc"), 24);
  // Dialog lines are 17 pixels apart.
  g.setTextStyle(Font::Small, 0, 5);
  EXPECT_LE(g.textHeight("Tg"), 14);
}

// Sample sheets of every font at every size, for a person to look at.
TEST(FontTest, SampleSheets) {
  const std::string out = std::string(KELVORS_TEST_OUT) + "/platform/";
  const struct {
    Font font;
    const char* name;
  } fonts[] = {
      {Font::Default, "default"}, {Font::Small, "small"}, {Font::SansSerif, "sans"}, {Font::Triplex, "triplex"}};
  for (const auto& f : fonts) {
    PixelGraphics g;
    g.setBkColor(1);
    g.clearDevice();
    g.setTextJustify(HJustify::Left, VJustify::Top);
    int y = 2;
    // Stops once a line would begin below the screen; the last line drawn may still run off the
    // bottom edge.
    for (int size = 1; size <= 10 && y < Graphics::Height; ++size) {
      g.setColor(size % 2 ? 15 : 14);
      g.setTextStyle(f.font, 0, size);
      g.outTextXY(4, y, std::to_string(size) + " Kelvors: Press ENTER, H, F, B, or Q! gjpqy {}[]@#%&");
      y += g.textHeight("X") + 2;
    }
    EXPECT_TRUE(writePng(out + "font-" + f.name + ".png", g.page(0), Graphics::Width, Graphics::Height));
  }

  // The texts of the battle page and a dialog box where the screens put
  // them, to judge the fit by eye.
  PixelGraphics g;
  g.setFillStyle(FillPattern::Interleave, 7);
  g.bar(0, 0, 639, 349);
  // Empty fill paints the background colour, so each frame blanks out the pattern inside it.
  g.setFillStyle(FillPattern::Empty, 0);
  g.setColor(4);
  g.setLineStyle(LineStyle::Solid, ThickWidth);
  g.bar3d(30, 23, 482, 327, 0, false);
  g.setColor(3);
  g.bar3d(510, 23, 608, 327, 0, false);
  g.setLineStyle(LineStyle::Solid, NormWidth);
  g.setFillStyle(FillPattern::Solid, 1);
  g.bar(204, 0, 311, 23);
  g.setTextJustify(HJustify::Left, VJustify::Top);
  g.setColor(14);
  g.setTextStyle(Font::SansSerif, 0, 4);
  g.outTextXY(211, -6, "K");
  g.setTextStyle(Font::Triplex, 0, 2);
  g.outTextXY(234, 1, "ELVORS");
  g.setTextJustify(HJustify::Centre, VJustify::Centre);
  g.setTextStyle(Font::Small, 0, 6);
  g.outTextXY(257, 338, "Kelvors 1.0 - a robot programming game - written in C++20");
  g.setColor(15);
  g.outTextXY(561, 46, "STATUS:");
  g.setTextStyle(Font::Small, 0, 5);
  const char* names[] = {"Computer", "WWWWWWWW", "None", "Mike", "gjpqy"};
  for (int r = 0; r < 5; ++r) {
    // The rows are 50 pixels apart. r = 0 gives y 65 and 87, the places where the fit table checks
    // a name and an energy value.
    g.outTextXY(560, 50 * r + 65, names[r]);
    g.outTextXY(570, 50 * r + 87, "100");
  }
  g.outTextXY(560, 303, "Time:");
  g.outTextXY(560, 315, "00:01:05");
  g.setFillStyle(FillPattern::Empty, 0);
  g.setColor(7);
  g.bar3d(192, 100, 448, 225, 0, false);
  // From here coordinates count from the box's corner, so x 128 is 320 on the screen. The last
  // help line is centred at 8 + 17 * 6 = 110, which is 210 on the screen and above the frame's
  // bottom at 225.
  g.setViewPort(192, 100, 448, 225, true);
  g.setColor(14);
  const char* help[] = {"Help:",
                        "Use up/down cursor keys",
                        "to move arrows.",
                        "Press ENTER, H, F, B, or Q",
                        "to select an option.",
                        "F1 for Help.",
                        "ESC to exit areas."};
  for (int i = 0; i < 7; ++i) g.outTextXY(128, 8 + 17 * i, help[i]);
  g.setViewPort(0, 0, 639, 349, false);
  g.setColor(15);
  g.setTextWindowRows(24, 25);
  // \xB3 is the vertical box line. A hex escape also takes the hex digits that follow it: M and P
  // end it, but a word beginning with A to F would need the string split there. The second line
  // feed scrolls the window, leaving Kelvor#1 on row 24 and Kelvor#2 on row 25.
  g.writeText("\n\rKelvor#1:   7\xB3MOVE\n\rKelvor#2:  12\xB3PRINT A");
  EXPECT_TRUE(writePng(out + "battle-texts.png", g.page(0), Graphics::Width, Graphics::Height));

  // The title screen's stack of growing titles, and the main menu's texts.
  PixelGraphics t;
  t.setBkColor(1);
  t.setFillStyle(FillPattern::WideDot, 4);
  t.bar(0, 0, 639, 349);
  t.setTextJustify(HJustify::Centre, VJustify::Centre);
  // Sizes 1 to 10 appear in colours 3 to 12, centred at y 20 to 200. Size 10 stays set, and the
  // next loop draws with it.
  for (int i = 1; i <= 10; ++i) {
    t.setColor(i + 2);
    t.setTextStyle(Font::Triplex, 0, i);
    t.outTextXY(320, 20 * i, "Kelvors");
  }
  // Each copy lies one pixel further right and down. The last, in colour 15 at (323, 203), is the
  // title position checked in the fit table.
  for (int k = 0; k < 4; ++k) {
    t.setColor(12 + k);
    t.outTextXY(320 + k, 200 + k, "Kelvors");
  }
  t.setColor(15);
  t.setTextStyle(Font::Small, 0, 6);
  t.outTextXY(320, 320, "Kelvors 1.0 - a robot programming game - written in C++20");
  t.setTextStyle(Font::Small, 0, 4);
  t.outTextXY(320, 340, "Press a key to begin.");
  EXPECT_TRUE(writePng(out + "title-texts.png", t.page(0), Graphics::Width, Graphics::Height));

  PixelGraphics m;
  m.setColor(4);
  m.setFillStyle(FillPattern::WideDot, 1);
  m.bar3d(0, 0, 639, 349, 0, false);
  m.setTextJustify(HJustify::Centre, VJustify::Centre);
  m.setColor(14);
  m.setTextStyle(Font::Triplex, 0, 5);
  for (int k = 0; k < 3; ++k) m.outTextXY(320 + k, 20 + k, "Kelvors");
  m.setTextStyle(Font::Triplex, 0, 3);
  m.outTextXY(320, 105, "F1=Help");
  m.outTextXY(320, 135, "Kelvor Factory");
  m.outTextXY(320, 165, "Kelvor Battle");
  m.outTextXY(320, 195, "Quit");
  m.setTextStyle(Font::Small, 0, 3);
  m.outTextXY(320, 340, "Kelvors 1.0 - a robot programming game - written in C++20");
  m.setColor(7);
  m.setTextStyle(Font::Default, 0, 1);
  m.setTextJustify(HJustify::Left, VJustify::Centre);
  m.outTextXY(32, 275, "Kelvor #1:Computer");
  m.outTextXY(32, 300, "Kelvor #2:None");
  m.outTextXY(458, 275, "Kelvor #4:None");
  // The longest slot text has 18 characters of 8 pixels, so it takes 144 pixels from x 458 and
  // ends before the screen does.
  m.outTextXY(458, 300, "Kelvor #5:WWWWWWWW");
  m.setTextJustify(HJustify::Centre, VJustify::Centre);
  m.outTextXY(320, 287, "Kelvor #3:None");
  EXPECT_TRUE(writePng(out + "menu-texts.png", m.page(0), Graphics::Width, Graphics::Height));
}

}  // namespace
}  // namespace kelvors
