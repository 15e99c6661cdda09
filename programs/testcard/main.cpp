// kelvors-testcard: every font, fill pattern, line style and drawing mode of
// the graphics screen, both pages, the graphics text window, and the text
// screen's characters, colours and box frames, one page at a time. A key
// shows the next page; Esc ends.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Host.h"
#include "platform/PixelGraphics.h"
#include "platform/Platform.h"
#include "textui/KeyHelpers.h"
#include "textui/TextWindow.h"

namespace kelvors {
namespace {

constexpr int Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Brown = 6, LightGrey = 7, DarkGrey = 8;
constexpr int LightGreen = 10, LightCyan = 11, LightRed = 12, Yellow = 14, White = 15;

struct FontInfo {
  Font font;
  const char* name;
  int justifySize;  // a size at which nine samples fit one page
};

constexpr std::array<FontInfo, 4> Fonts{{
    {Font::Default, "8x8 bitmap", 2},
    {Font::Small, "Small", 6},
    {Font::SansSerif, "SansSerif", 3},
    {Font::Triplex, "Triplex", 3},
}};

// Colours 1..15 in turn, with dark grey (hard to see on black) skipped.
int brightColour(int n) {
  const int c = 1 + n % 15;
  return c == DarkGrey ? White : c;
}

class TestCard {
 public:
  explicit TestCard(Platform& io) : io_(io), g_(io.graphics) {}

  // Shows every page; false when the viewer ended early with Esc.
  bool run() {
    if (io_.video.graphicsAvailable()) {
      io_.video.setMode(VideoMode::Graphics);
      for (const FontInfo& f : Fonts)
        if (!fontSizes(f)) return false;
      for (const FontInfo& f : Fonts)
        if (!justification(f)) return false;
      if (!fillPatterns() || !lineStyles() || !bars3d() || !putModes() || !pages() || !textWindow()) return false;
    } else {
      io_.out.write("No graphics adapter: showing the text screen only.\r\n");
    }
    io_.video.setMode(VideoMode::Text);
    hideCursor(io_);
    return characterChart() && coloursAndBoxes();
  }

 private:
  // Waits for the key that turns the page; false for Esc.
  bool nextPage() {
    const std::uint8_t k = io_.keyboard.readKey();
    if (k == 0) {
      io_.keyboard.readKey();
      return true;
    }
    return k != key::Esc;
  }

  void heading(std::string_view title) {
    g_.setVisualPage(0);
    g_.setActivePage(0);
    g_.clearDevice();
    g_.setBkColor(Black);
    g_.setTextStyle(Font::Default, 0, 1);
    g_.setTextJustify(HJustify::Left, VJustify::Top);
    g_.setColor(Yellow);
    g_.outTextXY(4, 4, title);
    g_.setColor(DarkGrey);
    g_.setTextJustify(HJustify::Right, VJustify::Bottom);
    g_.outTextXY(Graphics::Width - 4, Graphics::Height - 2, "a key: next page   Esc: end");
    g_.setTextJustify(HJustify::Left, VJustify::Top);
    g_.setLineStyle(LineStyle::Solid, NormWidth);
  }

  void label(int x, int y, std::string_view text, int colour = LightGrey) {
    const TextSettings saved = g_.textSettings();
    g_.setTextStyle(Font::Default, 0, 1);
    g_.setTextJustify(HJustify::Left, VJustify::Top);
    g_.setColor(colour);
    g_.outTextXY(x, y, text);
    g_.setTextStyle(saved.font, saved.direction, saved.size);
    g_.setTextJustify(saved.horiz, saved.vert);
  }

  void cross(int x, int y, int colour) {
    g_.setColor(colour);
    g_.line(x - 4, y, x + 4, y);
    g_.line(x, y - 4, x, y + 4);
  }

  // Sizes 1 to 10, laid out left to right and wrapped like words of a text;
  // the large sizes of the big fonts go on to a second page.
  bool fontSizes(const FontInfo& f) {
    const std::string title = std::string("Font ") + f.name + ", sizes 1 to 10, cross at the reference point";
    heading(title);
    int x = 8, y = 20, rowHeight = 0;
    for (int size = 1; size <= 10; ++size) {
      g_.setTextStyle(f.font, 0, size);
      std::string sample = std::to_string(size) + ": Kelvors Ag!";
      if (g_.textWidth(sample) > Graphics::Width - 16) sample = std::to_string(size) + "Kg";
      const int w = g_.textWidth(sample), h = g_.textHeight(sample);
      if (x + w > Graphics::Width - 8) {
        x = 8;
        y += rowHeight + 8;
        rowHeight = 0;
      }
      if (y + h > Graphics::Height - 30) {
        if (!nextPage()) return false;
        heading(title + " (continued)");
        x = 8;
        y = 20;
        rowHeight = 0;
      }
      g_.setTextStyle(f.font, 0, size);
      g_.setTextJustify(HJustify::Left, VJustify::Top);
      g_.setColor(brightColour(size));
      g_.outTextXY(x, y, sample);
      cross(x, y, LightRed);
      x += w + 16;
      rowHeight = std::max(rowHeight, h);
    }
    if (f.font != Font::Default) {
      std::string scales = "scale:";
      for (int size = 1; size <= 10; ++size) {
        const int hundredths = static_cast<int>(PixelGraphics::strokeScale(f.font, size) * 100.0 + 0.5);
        char item[24];
        std::snprintf(item, sizeof item, " %d=%d.%02d", size, hundredths / 100, hundredths % 100);
        scales += item;
      }
      label(4, Graphics::Height - 22, scales, DarkGrey);
    }
    return nextPage();
  }

  bool justification(const FontInfo& f) {
    heading(std::string("Font ") + f.name + " size " + std::to_string(f.justifySize) +
            ": the nine justifications (cross = reference point)");
    constexpr std::array<HJustify, 3> hs{HJustify::Left, HJustify::Centre, HJustify::Right};
    constexpr std::array<VJustify, 3> vs{VJustify::Top, VJustify::Centre, VJustify::Bottom};
    constexpr std::array<const char*, 3> hNames{"Left", "Centre", "Right"};
    constexpr std::array<const char*, 3> vNames{"Top", "Centre", "Bottom"};
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) {
        const int x = 106 + col * 213, y = 80 + row * 105;
        label(x - 100, y - 48, std::string(hNames[col]) + "/" + vNames[row], DarkGrey);
        g_.setTextStyle(f.font, 0, f.justifySize);
        g_.setTextJustify(hs[col], vs[row]);
        g_.setColor(LightCyan);
        g_.outTextXY(x, y, "Kelvor");
        cross(x, y, LightRed);
      }
    }
    g_.setTextJustify(HJustify::Left, VJustify::Top);
    return nextPage();
  }

  bool fillPatterns() {
    heading("The 12 fill patterns (bar, then rectangle outline)");
    constexpr std::array<const char*, 12> names{"Empty",     "Solid", "Line",   "LtSlash",    "Slash",   "BkSlash",
                                                "LtBkSlash", "Hatch", "XHatch", "Interleave", "WideDot", "CloseDot"};
    for (int p = 0; p < 12; ++p) {
      const int left = 16 + (p % 4) * 155, top = 28 + (p / 4) * 105;
      g_.setFillStyle(static_cast<FillPattern>(p), brightColour(p));
      g_.bar(left, top, left + 135, top + 75);
      g_.setColor(White);
      g_.rectangle(left, top, left + 135, top + 75);
      label(left, top + 80, std::to_string(p) + " " + names[static_cast<std::size_t>(p)]);
    }
    return nextPage();
  }

  bool lineStyles() {
    heading("Line styles, 1 and 3 pixels wide");
    constexpr std::array<const char*, 4> names{"Solid", "Dotted", "Center", "Dashed"};
    int y = 30;
    for (int thick : {NormWidth, ThickWidth}) {
      for (int s = 0; s < 4; ++s) {
        label(8, y + 8, std::string(names[static_cast<std::size_t>(s)]) + (thick == NormWidth ? " 1" : " 3"));
        g_.setLineStyle(static_cast<LineStyle>(s), thick);
        g_.setColor(thick == NormWidth ? LightGreen : Yellow);
        g_.line(120, y + 11, 380, y + 11);
        g_.line(400, y, 470, y + 30);
        g_.line(490, y + 30, 520, y);
        g_.rectangle(540, y, 620, y + 30);
        y += 38;
      }
    }
    g_.setLineStyle(LineStyle::Solid, NormWidth);
    return nextPage();
  }

  bool bars3d() {
    heading("bar3d: flat, with depth and top, with depth and no top; bar for comparison");
    struct Bar {
      int depth;
      bool top;
      FillPattern pattern;
      int fill;
      const char* text;
    };
    constexpr std::array<Bar, 5> bars{{
        {0, false, FillPattern::Solid, Blue, "flat"},
        {10, true, FillPattern::Solid, Red, "10, top"},
        {20, true, FillPattern::Interleave, Green, "20, top"},
        {20, false, FillPattern::WideDot, Brown, "20, no top"},
        {30, true, FillPattern::Hatch, Cyan, "30, top"},
    }};
    for (std::size_t i = 0; i < bars.size(); ++i) {
      const int left = 20 + static_cast<int>(i) * 122, top = 90 + static_cast<int>(i) * 20;
      g_.setFillStyle(bars[i].pattern, bars[i].fill);
      g_.setColor(White);
      g_.bar3d(left, top, left + 70, 290, bars[i].depth, bars[i].top);
      label(left, 300, bars[i].text);
    }
    g_.setFillStyle(FillPattern::Solid, LightRed);
    g_.bar(560, 40, 620, 70);
    label(560, 74, "bar");
    return nextPage();
  }

  bool putModes() {
    heading("putImage over a pattern: Copy, Xor, Or, And, Not (image taken by getImage)");
    // The source picture, drawn on black and taken with getImage.
    const int sl = 20, st = 40, sr = sl + 79, sb = st + 49;
    g_.setFillStyle(FillPattern::Solid, Yellow);
    g_.bar(sl + 4, st + 4, sl + 40, sb - 4);
    g_.setFillStyle(FillPattern::Solid, Blue);
    g_.bar(sl + 40, st + 10, sr - 4, sb - 10);
    g_.setColor(LightRed);
    g_.rectangle(sl, st, sr, sb);
    g_.line(sl, st, sr, sb);
    g_.setColor(White);
    g_.outTextXY(sl + 8, st + 20, "IMG");
    label(sl, sb + 6, "source");
    std::vector<std::uint8_t> image(g_.imageSize(sl, st, sr, sb));
    g_.getImage(sl, st, sr, sb, image.data());
    label(sl + 100, st, "size " + std::to_string(image.size()) + " bytes");

    g_.setFillStyle(FillPattern::XHatch, Green);
    g_.bar(0, 130, Graphics::Width - 1, 300);
    constexpr std::array<const char*, 5> names{"Copy", "Xor", "Or", "And", "Not"};
    for (int m = 0; m < 5; ++m) {
      const int x = 20 + m * 124;
      g_.putImage(x, 170, image, static_cast<PutMode>(m));
      label(x, 310, names[static_cast<std::size_t>(m)], White);
    }
    return nextPage();
  }

  bool pages() {
    heading("Page 0 is shown: the next key draws page 1 behind it");
    g_.setFillStyle(FillPattern::Solid, Blue);
    g_.bar(100, 100, 540, 250);
    g_.setTextStyle(Font::Triplex, 0, 4);
    g_.setTextJustify(HJustify::Centre, VJustify::Centre);
    g_.setColor(White);
    g_.outTextXY(320, 175, "PAGE 0");
    if (!nextPage()) return false;

    g_.setActivePage(1);
    g_.clearDevice();
    g_.setFillStyle(FillPattern::Solid, Red);
    g_.bar(60, 60, 580, 290);
    g_.setTextStyle(Font::Triplex, 0, 4);
    g_.setTextJustify(HJustify::Centre, VJustify::Centre);
    g_.setColor(Yellow);
    g_.outTextXY(320, 175, "PAGE 1");
    label(8, 4, "Page 1, drawn while page 0 was shown; the next key flips back", Yellow);
    g_.setActivePage(0);
    label(8, 20, "Page 1 has been drawn; page 0 is still shown. The next key flips.", LightGreen);
    if (!nextPage()) return false;
    g_.setVisualPage(1);
    if (!nextPage()) return false;
    g_.setVisualPage(0);
    return true;
  }

  bool textWindow() {
    heading("The graphics text window over rows 24 and 25");
    g_.setColor(LightGrey);
    g_.rectangle(0, 23 * 14 - 2, Graphics::Width - 1, 25 * 14 - 1);
    label(8, 40, "Rows 24 and 25 below take text as the console does: CR, LF, BS and BEL.");
    label(8, 56, "Three lines are written; only the last two stay.");
    g_.setTextWindowRows(24, 25);
    g_.setColor(LightGreen);
    g_.writeText("Line 1: scrolled away\r\nLine 2: stays on row 24\r\nLine 3: abc\bX (BS over c)");
    if (!nextPage()) return false;
    g_.writeText("\r\nLine 4: the window scrolled again");
    label(8, 72, "After the key: one more line, so Line 3 moved up.", Yellow);
    return nextPage();
  }

  void textFooter() {
    TextConsole& con = io_.console;
    fastWrite(con, 1, 25, "a key: next page   Esc: end", 0x08);
  }

  bool characterChart() {
    TextConsole& con = io_.console;
    con.window(1, 1, TextConsole::Cols, TextConsole::Rows);
    con.setTextAttr(0x07);
    con.clrScr();
    con.gotoXY(1, 1);
    con.setTextAttr(0x0E);
    centreLine(con, "Code page 437: all 256 characters (row = high digit, column = low digit)");
    constexpr std::string_view hex = "0123456789ABCDEF";
    for (int d = 0; d < 16; ++d) {
      putCell(con, 10 + d * 4, 3, static_cast<std::uint16_t>(0x0B00 | static_cast<std::uint8_t>(hex[d])));
      putCell(con, 5, 4 + d, static_cast<std::uint16_t>(0x0B00 | static_cast<std::uint8_t>(hex[d])));
      putCell(con, 6, 4 + d, static_cast<std::uint16_t>(0x0B00 | 'x'));
    }
    for (int c = 0; c < 256; ++c) putCell(con, 10 + (c % 16) * 4, 4 + c / 16, static_cast<std::uint16_t>(0x0F00 | c));
    drawBox(con, 8, 2, 73, 20, "SINGLE", 0x03, false);
    textFooter();
    return nextPage();
  }

  bool coloursAndBoxes() {
    TextConsole& con = io_.console;
    con.setTextAttr(0x07);
    con.clrScr();
    con.setTextAttr(0x0E);
    centreLine(con, "Attributes (hex): 8 backgrounds x 16 colours, blinking; drawBox frames");
    constexpr std::string_view hex = "0123456789ABCDEF";
    for (int bg = 0; bg < 8; ++bg) {
      for (int fg = 0; fg < 16; ++fg) {
        const std::uint8_t attr = static_cast<std::uint8_t>(bg << 4 | fg);
        const std::string cell{' ', hex[static_cast<std::size_t>(bg)], hex[static_cast<std::size_t>(fg)], ' '};
        fastWrite(con, 9 + fg * 4, 3 + bg, cell, attr);
      }
    }
    for (int fg = 0; fg < 16; ++fg) {
      const std::uint8_t attr = static_cast<std::uint8_t>(0x80 | 0x10 | fg);
      const std::string cell{' ', '9', hex[static_cast<std::size_t>(fg)], ' '};
      fastWrite(con, 9 + fg * 4, 11, cell, attr);
    }
    fastWrite(con, 1, 11, "blink:", 0x07);

    // Patterned ground so that a frame of blanks shows.
    for (int row = 13; row <= 24; ++row) fastFill(con, 1, row, 80, 0xB0, 0x08);
    struct Box {
      const char* style;
      const char* name;
      std::uint8_t attr;
      bool clear;
    };
    constexpr std::array<Box, 6> boxes{{
        {"SINGLE", "SINGLE", 0x1F, true},
        {"DOUBLE", "DOUBLE", 0x4E, true},
        {"EXPLODE", "EXPLODE", 0x2F, true},
        {"NONE", "NONE", 0x70, false},
        {"\xC2\xC4\xBF\xB3\xD9\xC4\xC1\xB3", "8 chars", 0x3F, false},
        {"double", "double", 0x5E, false},
    }};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const int left = 2 + static_cast<int>(i) * 13;
      drawBox(con, left, 14, left + 11, 20, boxes[i].style, boxes[i].attr, boxes[i].clear);
      fastWrite(con, left, 22, boxes[i].name, 0x0F);
    }
    // The smallest boxes: one cell, one column, one row.
    drawBox(con, 79, 14, 79, 14, "DOUBLE", 0x4E, true);
    drawBox(con, 79, 16, 79, 20, "DOUBLE", 0x1F, false);
    drawBox(con, 72, 23, 79, 23, "DOUBLE", 0x2F, false);
    fastWrite(con, 40, 24, " cell, column and row boxes at the right ", 0x07);
    textFooter();
    return nextPage();
  }

  Platform& io_;
  Graphics& g_;
};

}  // namespace
}  // namespace kelvors

int main() {
  auto host = kelvors::createHost();
  kelvors::TestCard card(host->platform());
  card.run();
  host->exitProgram(0);
}
