// The graphics adapter as the game sees it: 640 x 350 pixels, 16 colours,
// two pages, with the drawing model of the classic PC graphics libraries
// (current colour, fill, line style, text style, viewport). Coordinates are
// relative to the viewport origin, as in those libraries.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace kelvors {

enum class PutMode : std::uint8_t { Copy = 0, Xor = 1, Or = 2, And = 3, Not = 4 };

// Numbering follows the classic library so that saved settings compare equal.
enum class FillPattern : std::uint8_t {
  Empty = 0,
  Solid = 1,
  Line = 2,
  LtSlash = 3,
  Slash = 4,
  BkSlash = 5,
  LtBkSlash = 6,
  Hatch = 7,
  XHatch = 8,
  Interleave = 9,
  WideDot = 10,
  CloseDot = 11,
};

enum class LineStyle : std::uint8_t { Solid = 0, Dotted = 1, Center = 2, Dashed = 3 };
inline constexpr int NormWidth = 1;
inline constexpr int ThickWidth = 3;

// Font 0 is the 8 x 8 bitmap font; the others are stroked.
enum class Font : std::uint8_t { Default = 0, Triplex = 1, Small = 2, SansSerif = 3 };

enum class HJustify : std::uint8_t { Left = 0, Centre = 1, Right = 2 };
enum class VJustify : std::uint8_t { Bottom = 0, Centre = 1, Top = 2 };

struct TextSettings {
  Font font = Font::Default;
  int direction = 0;  // 0 horizontal
  int size = 1;       // 1..10
  HJustify horiz = HJustify::Left;
  VJustify vert = VJustify::Top;
  bool operator==(const TextSettings&) const = default;
};

struct FillSettings {
  FillPattern pattern = FillPattern::Solid;
  int colour = 15;
  bool operator==(const FillSettings&) const = default;
};

struct LineSettings {
  LineStyle style = LineStyle::Solid;
  int thickness = NormWidth;
  bool operator==(const LineSettings&) const = default;
};

struct ViewPort {
  int left = 0, top = 0, right = 639, bottom = 349;
  bool clip = true;
  bool operator==(const ViewPort&) const = default;
};

class Graphics {
 public:
  static constexpr int Width = 640;
  static constexpr int Height = 350;
  static constexpr int Pages = 2;

  virtual ~Graphics() = default;

  // False for a machine without a screen (the arena's): what would be drawn
  // need not even be worked out.
  bool shows() const { return shows_; }

  // Pages.
  virtual void setActivePage(int page) = 0;  // the page drawn on
  virtual void setVisualPage(int page) = 0;  // the page shown
  virtual int activePage() const = 0;
  virtual int visualPage() const = 0;

  // Whole-page and viewport operations. clearDevice clears the active page to
  // the background colour and resets the viewport to the whole screen.
  virtual void clearDevice() = 0;
  virtual void clearViewPort() = 0;
  virtual void setViewPort(int left, int top, int right, int bottom, bool clip) = 0;
  virtual ViewPort viewPort() const = 0;

  // Colours and styles.
  virtual void setBkColor(int colour) = 0;
  virtual int bkColor() const = 0;
  virtual void setColor(int colour) = 0;
  virtual int color() const = 0;
  virtual void setFillStyle(FillPattern pattern, int colour) = 0;
  virtual FillSettings fillSettings() const = 0;
  virtual void setLineStyle(LineStyle style, int thickness) = 0;
  virtual LineSettings lineSettings() const = 0;

  // Drawing.
  virtual void putPixel(int x, int y, int colour) = 0;
  virtual int getPixel(int x, int y) const = 0;
  virtual void line(int x1, int y1, int x2, int y2) = 0;
  virtual void rectangle(int left, int top, int right, int bottom) = 0;
  virtual void bar(int left, int top, int right, int bottom) = 0;  // filled, no outline
  // Filled with the fill settings, then outlined in the drawing colour with
  // the line style; depth 0 and no top give the flat bar the screens use.
  virtual void bar3d(int left, int top, int right, int bottom, int depth, bool top3d) = 0;

  // Text, in code page 437.
  virtual void setTextStyle(Font font, int direction, int size) = 0;
  virtual void setTextJustify(HJustify horiz, VJustify vert) = 0;
  virtual TextSettings textSettings() const = 0;
  virtual void outTextXY(int x, int y, std::string_view text) = 0;
  virtual int textWidth(std::string_view text) const = 0;
  virtual int textHeight(std::string_view text) const = 0;

  // Images in the put-image form: 16-bit little-endian width-1 and height-1,
  // then for each row the four colour planes in the order bit 0 (blue),
  // bit 1 (green), bit 2 (red), bit 3 (intensity), each (width+7)/8 bytes with
  // the leftmost pixel in the highest bit, then two zero bytes. So
  // imageSize(0, 0, 31, 24) is 6 + 4*4*25 = 406, one record of the image set.
  virtual unsigned imageSize(int left, int top, int right, int bottom) const = 0;
  virtual void getImage(int left, int top, int right, int bottom, std::uint8_t* buffer) const = 0;
  // Draws no pixel whose bytes lie beyond `image`: a header that claims more
  // than the buffer holds is drawn clipped to what is there.
  virtual void putImage(int left, int top, std::span<const std::uint8_t> image, PutMode mode) = 0;

  // A scrolling text window of character rows (1-based, 80 columns of 8 x 14
  // cells) drawn onto the active page; the battle uses rows 24 and 25 for its
  // trace and PRINT output. Control characters CR, LF, BS and BEL act as on
  // the text console.
  virtual void setTextWindowRows(int firstRow, int lastRow) = 0;
  virtual void writeText(std::string_view text) = 0;

 protected:
  explicit Graphics(bool shows = true) : shows_(shows) {}

 private:
  bool shows_;
};

}  // namespace kelvors
