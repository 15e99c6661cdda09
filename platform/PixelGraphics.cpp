#include "platform/PixelGraphics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/Fonts.h"

namespace kelvors {

namespace {

constexpr int PageBytes = Graphics::Width * Graphics::Height;
// One plane of the adapter's memory holds eight pixels a byte.
constexpr int PlaneRowBytes = Graphics::Width / 8;
constexpr int Planes = 4;

// How the graphics library reached the adapter's memory, in accesses: a
// fill writes all four planes at once, a 16-bit word at a time, and the
// latches repeat it (four bytes of a plane row an access); a single pixel
// is a read to load the latches and a write.
constexpr std::uint64_t FillBytesPerAccess = 4;
constexpr std::uint64_t PixelAccesses = 2;

// The bytes of one plane a run of pixels from x = left to right lies in.
std::uint64_t spanBytes(int left, int right) { return static_cast<std::uint64_t>((right >> 3) - (left >> 3) + 1); }

// Eight rows of eight pixels each, the leftmost pixel in the highest bit,
// aligned to the screen so that neighbouring bars join seamlessly.
constexpr std::array<std::array<std::uint8_t, 8>, 12> FillBits = {{
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // Empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // Solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // Line
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // LtSlash
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // Slash
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // BkSlash
    {0xA5, 0xD2, 0x69, 0xB4, 0x5A, 0x2D, 0x96, 0x4B},  // LtBkSlash
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // Hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // XHatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // Interleave
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // WideDot
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // CloseDot
}};

// Sixteen pixels of a styled line, the first pixel in the highest bit.
constexpr std::uint16_t linePattern(LineStyle style) {
  switch (style) {
    case LineStyle::Dotted:
      return 0xCCCC;
    case LineStyle::Center:
      return 0xFC78;
    case LineStyle::Dashed:
      return 0xF8F8;
    default:
      return 0xFFFF;
  }
}

// Growth of the stroked fonts with the size; size 4 is each font's own
// design size. Size 1 is a little larger than a strict third so that the
// smallest texts stay readable.
constexpr std::array<double, 10> SizeFactor = {0.5, 2.0 / 3.0, 0.75, 1.0, 4.0 / 3.0, 5.0 / 3.0, 2.0, 2.5, 3.0, 4.0};

constexpr std::array<double, 10> SmallScale = {0.3, 0.33, 0.36, 0.38, 0.4, 0.5, 0.6, 0.75, 0.9, 1.2};

int clampSize(int size) { return std::clamp(size, 1, 10); }

const StrokeGlyph& glyphFor(const StrokeFontData& f, unsigned char c) {
  if (c < StrokeFirstChar || c > StrokeLastChar) c = '?';
  return f.glyphs[c - StrokeFirstChar];
}

// Visits every point of the line from (x1, y1) to (x2, y2), both ends
// included, in order from the first (Bresenham).
template <class Visit>
void walkLine(int x1, int y1, int x2, int y2, Visit&& visit) {
  const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    visit(x1, y1);
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

}  // namespace

PixelGraphics::PixelGraphics() : pixels_(static_cast<std::size_t>(PageBytes) * Pages, 0) {}

const std::uint8_t* PixelGraphics::page(int n) const { return pixels_.data() + (n == 1 ? PageBytes : 0); }
std::uint8_t* PixelGraphics::page(int n) { return pixels_.data() + (n == 1 ? PageBytes : 0); }

double PixelGraphics::strokeScale(Font font, int size) {
  const auto i = static_cast<std::size_t>(clampSize(size) - 1);
  // The small font serves the status panel, the dialog lines and the
  // credits; its lower sizes shrink slowly so that they stay readable.
  if (font != Font::SansSerif && font != Font::Triplex) return SmallScale[i];
  // Pixels per font unit at the design size, chosen so that the headings
  // and titles of the screens fit their places.
  return (font == Font::SansSerif ? 0.875 : 0.9) * SizeFactor[i];
}

double PixelGraphics::strokeWidthFactor(Font font) {
  // The sans-serif is a wide face: its "K" opens the title plate's word
  // and has to span the gap up to the triplex letters that follow.
  return font == Font::SansSerif ? 1.3 : 1.0;
}

void PixelGraphics::setActivePage(int p) {
  if (p == 0 || p == 1) active_ = p;
}

void PixelGraphics::setVisualPage(int p) {
  if (p == 0 || p == 1) visual_ = p;
}

PixelGraphics::Clip PixelGraphics::clipRect() const {
  if (!view_.clip) return Clip{0, 0, Width - 1, Height - 1};
  return Clip{view_.left, view_.top, view_.right, view_.bottom};
}

void PixelGraphics::clearDevice() {
  std::memset(active(), bk_, PageBytes);
  touched_ += static_cast<std::uint64_t>(PlaneRowBytes) * Height / FillBytesPerAccess;
  view_ = ViewPort{};
}

void PixelGraphics::clearViewPort() {
  std::uint8_t* p = active();
  for (int y = view_.top; y <= view_.bottom; ++y) {
    std::memset(p + y * Width + view_.left, bk_, static_cast<std::size_t>(view_.right - view_.left + 1));
  }
  touched_ += spanBytes(view_.left, view_.right) * static_cast<std::uint64_t>(view_.bottom - view_.top + 1) /
              FillBytesPerAccess;
}

void PixelGraphics::setViewPort(int left, int top, int right, int bottom, bool clip) {
  // An impossible viewport is refused and the old one stays, as the
  // library did with its error code.
  if (left < 0 || top < 0 || right >= Width || bottom >= Height || left > right || top > bottom) return;
  view_ = ViewPort{left, top, right, bottom, clip};
}

void PixelGraphics::setFillStyle(FillPattern pattern, int colour) {
  if (static_cast<unsigned>(pattern) > static_cast<unsigned>(FillPattern::CloseDot)) return;
  fill_ = FillSettings{pattern, colour & 15};
}

void PixelGraphics::setLineStyle(LineStyle style, int thickness) {
  if (static_cast<unsigned>(style) > static_cast<unsigned>(LineStyle::Dashed)) return;
  if (thickness != NormWidth && thickness != ThickWidth) return;
  lineSet_ = LineSettings{style, thickness};
}

void PixelGraphics::plot(int x, int y, int colour, const Clip& clip) {
  if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom) return;
  if (x < 0 || x >= Width || y < 0 || y >= Height) return;
  active()[y * Width + x] = static_cast<std::uint8_t>(colour & 15);
  touched_ += PixelAccesses;
}

void PixelGraphics::putPixel(int x, int y, int colour) { plot(x + view_.left, y + view_.top, colour, clipRect()); }

int PixelGraphics::getPixel(int x, int y) const {
  x += view_.left;
  y += view_.top;
  if (x < 0 || x >= Width || y < 0 || y >= Height) return 0;
  return active()[y * Width + x];
}

void PixelGraphics::thinLine(int x1, int y1, int x2, int y2, std::uint16_t pattern, const Clip& clip) {
  int i = 0;
  walkLine(x1, y1, x2, y2, [&](int x, int y) {
    if (pattern & (0x8000u >> (i++ & 15))) plot(x, y, colour_, clip);
  });
}

void PixelGraphics::penLine(int x1, int y1, int x2, int y2, int pen, const Clip& clip) {
  if (pen <= 1) {
    thinLine(x1, y1, x2, y2, 0xFFFF, clip);
    return;
  }
  const int from = -(pen - 1) / 2;
  walkLine(x1, y1, x2, y2, [&](int x, int y) {
    for (int a = from; a < from + pen; ++a) {
      for (int b = from; b < from + pen; ++b) plot(x + a, y + b, colour_, clip);
    }
  });
}

void PixelGraphics::styledLine(int x1, int y1, int x2, int y2, const Clip& clip) {
  const std::uint16_t pattern = linePattern(lineSet_.style);
  if (lineSet_.thickness != ThickWidth) {
    thinLine(x1, y1, x2, y2, pattern, clip);
    return;
  }
  // A thick line is three thin ones side by side across its main direction.
  const bool flat = std::abs(x2 - x1) >= std::abs(y2 - y1);
  for (int k = -1; k <= 1; ++k) {
    if (flat) {
      thinLine(x1, y1 + k, x2, y2 + k, pattern, clip);
    } else {
      thinLine(x1 + k, y1, x2 + k, y2, pattern, clip);
    }
  }
}

void PixelGraphics::line(int x1, int y1, int x2, int y2) {
  styledLine(x1 + view_.left, y1 + view_.top, x2 + view_.left, y2 + view_.top, clipRect());
}

void PixelGraphics::rectangle(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const Clip clip = clipRect();
  const std::uint16_t pattern = linePattern(lineSet_.style);
  const int x1 = left + view_.left, y1 = top + view_.top, x2 = right + view_.left, y2 = bottom + view_.top;
  // Thick outlines grow one pixel to each side of the thin one, with
  // square corners.
  const int spread = lineSet_.thickness == ThickWidth ? 1 : 0;
  for (int k = -spread; k <= spread; ++k) {
    thinLine(x1 - k, y1 - k, x2 + k, y1 - k, pattern, clip);
    thinLine(x1 - k, y2 + k, x2 + k, y2 + k, pattern, clip);
    thinLine(x1 - k, y1 - k, x1 - k, y2 + k, pattern, clip);
    thinLine(x2 + k, y1 - k, x2 + k, y2 + k, pattern, clip);
  }
}

void PixelGraphics::fillRect(int left, int top, int right, int bottom, const Clip& clip) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  left = std::max({left, clip.left, 0});
  top = std::max({top, clip.top, 0});
  right = std::min({right, clip.right, Width - 1});
  bottom = std::min({bottom, clip.bottom, Height - 1});
  if (left > right || top > bottom) return;
  touched_ += (spanBytes(left, right) * static_cast<std::uint64_t>(bottom - top + 1) + FillBytesPerAccess - 1) /
              FillBytesPerAccess;
  const auto& bits = FillBits[static_cast<std::size_t>(fill_.pattern)];
  const auto fg = static_cast<std::uint8_t>(fill_.colour), bg = static_cast<std::uint8_t>(bk_);
  std::uint8_t* p = active();
  for (int y = top; y <= bottom; ++y) {
    const std::uint8_t row = bits[static_cast<std::size_t>(y & 7)];
    std::uint8_t* out = p + y * Width;
    for (int x = left; x <= right; ++x) out[x] = (row & (0x80u >> (x & 7))) ? fg : bg;
  }
}

void PixelGraphics::bar(int left, int top, int right, int bottom) {
  fillRect(left + view_.left, top + view_.top, right + view_.left, bottom + view_.top, clipRect());
}

void PixelGraphics::bar3d(int left, int top, int right, int bottom, int depth, bool top3d) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  bar(left, top, right, bottom);
  rectangle(left, top, right, bottom);
  if (depth <= 0) return;
  // The receding edges of the box, drawn up and to the right.
  line(right, bottom, right + depth, bottom - depth);
  line(right + depth, bottom - depth, right + depth, top - depth);
  if (top3d) {
    line(right, top, right + depth, top - depth);
    line(left, top, left + depth, top - depth);
    line(left + depth, top - depth, right + depth, top - depth);
  }
}

void PixelGraphics::setTextStyle(Font font, int direction, int size) {
  if (static_cast<unsigned>(font) > static_cast<unsigned>(Font::SansSerif)) font = Font::Default;
  text_.font = font;
  text_.direction = direction == 1 ? 1 : 0;
  text_.size = clampSize(size);
}

void PixelGraphics::setTextJustify(HJustify horiz, VJustify vert) {
  if (static_cast<unsigned>(horiz) <= static_cast<unsigned>(HJustify::Right)) text_.horiz = horiz;
  if (static_cast<unsigned>(vert) <= static_cast<unsigned>(VJustify::Top)) text_.vert = vert;
}

double PixelGraphics::textExtent(std::string_view text) const {
  if (text_.font == Font::Default) return 8.0 * text_.size * static_cast<double>(text.size());
  const StrokeFontData& f = strokeFontData(text_.font);
  int units = 0;
  for (unsigned char c : text) {
    const StrokeGlyph& g = glyphFor(f, c);
    units += g.right - g.left;
  }
  return units * strokeScale(text_.font, text_.size) * strokeWidthFactor(text_.font);
}

int PixelGraphics::textWidth(std::string_view text) const { return static_cast<int>(std::lround(textExtent(text))); }

int PixelGraphics::textHeight(std::string_view) const {
  if (text_.font == Font::Default) return 8 * text_.size;
  // The cell reaches as far above the capitals as the descenders reach
  // below the baseline, so that a text centred on a point has its
  // capitals centred on it.
  const StrokeFontData& f = strokeFontData(text_.font);
  const int units = (f.baseline - f.capTop) + 2 * (f.descender - f.baseline);
  return static_cast<int>(std::lround(units * strokeScale(text_.font, text_.size)));
}

void PixelGraphics::TextPlacement::toScreen(double along, double across, int& sx, int& sy) const {
  if (vertical) {
    sx = ox + static_cast<int>(std::lround(across));
    sy = oy - static_cast<int>(std::lround(along));
  } else {
    sx = ox + static_cast<int>(std::lround(along));
    sy = oy + static_cast<int>(std::lround(across));
  }
}

PixelGraphics::TextPlacement PixelGraphics::placeText(int x, int y, std::string_view text) const {
  TextPlacement at;
  const double width = textExtent(text);
  const double height = textHeight(text);
  if (text_.horiz == HJustify::Centre) at.dx0 = -width / 2;
  if (text_.horiz == HJustify::Right) at.dx0 = -width;
  if (text_.vert == VJustify::Centre) at.dy0 = -height / 2;
  if (text_.vert == VJustify::Bottom) at.dy0 = -height;
  at.ox = x + view_.left;
  at.oy = y + view_.top;
  at.vertical = text_.direction == 1;
  return at;
}

void PixelGraphics::drawBitmapText(const TextPlacement& at, std::string_view text, const Clip& clip) {
  const int s = text_.size;
  // Rounded once so that every pixel of a glyph lands on the same grid.
  const int left = static_cast<int>(std::lround(at.dx0)), top = static_cast<int>(std::lround(at.dy0));
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::uint8_t* glyph = vgaGlyph8(static_cast<std::uint8_t>(text[i]));
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        if (!(glyph[row] & (0x80u >> col))) continue;
        // Each set bit is an s x s square.
        const int along = left + (static_cast<int>(i) * 8 + col) * s, across = top + row * s;
        for (int a = 0; a < s; ++a) {
          for (int b = 0; b < s; ++b) {
            int sx = 0, sy = 0;
            at.toScreen(along + a, across + b, sx, sy);
            plot(sx, sy, colour_, clip);
          }
        }
      }
    }
  }
}

void PixelGraphics::drawStrokeText(const TextPlacement& at, std::string_view text, const Clip& clip) {
  const StrokeFontData& f = strokeFontData(text_.font);
  const double scale = strokeScale(text_.font, text_.size);
  const double xScale = scale * strokeWidthFactor(text_.font);
  // Large letters get a broader pen, so that the parallel strokes of the
  // triplex face close up instead of falling apart into outlines.
  const int pen = std::max(1, static_cast<int>(std::ceil(scale - 0.1)));
  const double descent = f.descender - f.baseline;
  const double cellTop = f.capTop - descent;  // in font units
  double along = 0;                           // font units from the text's start
  for (unsigned char c : text) {
    const StrokeGlyph& g = glyphFor(f, c);
    bool penDown = false;
    int px = 0, py = 0;
    for (int i = g.first; i < g.first + g.count; ++i) {
      const int ux = f.points[2 * i], uy = f.points[2 * i + 1];
      if (ux == PenUp) {
        penDown = false;
        continue;
      }
      int sx = 0, sy = 0;
      at.toScreen(at.dx0 + (along + ux - g.left) * xScale, at.dy0 + (uy - cellTop) * scale, sx, sy);
      if (penDown) penLine(px, py, sx, sy, pen, clip);
      px = sx;
      py = sy;
      penDown = true;
    }
    along += g.right - g.left;
  }
}

void PixelGraphics::outTextXY(int x, int y, std::string_view text) {
  const TextPlacement at = placeText(x, y, text);
  if (text_.font == Font::Default) {
    drawBitmapText(at, text, clipRect());
  } else {
    drawStrokeText(at, text, clipRect());
  }
}

unsigned PixelGraphics::imageSize(int left, int top, int right, int bottom) const {
  const int w = std::abs(right - left) + 1, h = std::abs(bottom - top) + 1;
  return 6u + 4u * static_cast<unsigned>((w + 7) / 8) * static_cast<unsigned>(h);
}

void PixelGraphics::getImage(int left, int top, int right, int bottom, std::uint8_t* buffer) const {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const int w = right - left + 1, h = bottom - top + 1, rowBytes = (w + 7) / 8;
  std::memset(buffer, 0, imageSize(left, top, right, bottom));
  buffer[0] = static_cast<std::uint8_t>((w - 1) & 0xFF);
  buffer[1] = static_cast<std::uint8_t>((w - 1) >> 8);
  buffer[2] = static_cast<std::uint8_t>((h - 1) & 0xFF);
  buffer[3] = static_cast<std::uint8_t>((h - 1) >> 8);
  touched_ += Planes * static_cast<std::uint64_t>(rowBytes) * static_cast<std::uint64_t>(h);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = buffer + 4 + y * 4 * rowBytes;
    for (int x = 0; x < w; ++x) {
      const int c = getPixel(left + x, top + y);
      for (int plane = 0; plane < 4; ++plane) {
        if (c & (1 << plane)) row[plane * rowBytes + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
      }
    }
  }
}

void PixelGraphics::putImage(int left, int top, std::span<const std::uint8_t> image, PutMode mode) {
  if (image.size() < 4) return;
  const int w = (image[0] | (image[1] << 8)) + 1;
  const int rowBytes = (w + 7) / 8;
  // The header comes from a file and may claim more rows than the buffer
  // holds; only whole rows that are there are drawn.
  const std::size_t rowsThere = (image.size() - 4) / (4 * static_cast<std::size_t>(rowBytes));
  const int h = static_cast<int>(std::min<std::size_t>((image[2] | (image[3] << 8)) + 1u, rowsThere));
  const Clip clip = clipRect();
  std::uint8_t* p = active();
  const int firstX = std::max({left + view_.left, clip.left, 0});
  const int lastX = std::min({left + view_.left + w - 1, clip.right, Width - 1});
  // Copying writes each plane; the other modes read the screen as well.
  const std::uint64_t passes = (mode == PutMode::Copy || mode == PutMode::Not) ? Planes : 2 * Planes;
  for (int y = 0; y < h; ++y) {
    const int sy = top + view_.top + y;
    if (sy < std::max(clip.top, 0) || sy > std::min(clip.bottom, Height - 1)) continue;
    if (firstX <= lastX) touched_ += passes * spanBytes(firstX, lastX);
    const std::uint8_t* row = image.data() + 4 + static_cast<std::size_t>(y) * 4 * static_cast<std::size_t>(rowBytes);
    for (int x = 0; x < w; ++x) {
      const int sx = left + view_.left + x;
      if (sx < std::max(clip.left, 0) || sx > std::min(clip.right, Width - 1)) continue;
      int c = 0;
      for (int plane = 0; plane < 4; ++plane) {
        if (row[plane * rowBytes + x / 8] & (0x80u >> (x & 7))) c |= 1 << plane;
      }
      std::uint8_t& d = p[sy * Width + sx];
      switch (mode) {
        case PutMode::Copy:
          d = static_cast<std::uint8_t>(c);
          break;
        case PutMode::Xor:
          d = static_cast<std::uint8_t>(d ^ c);
          break;
        case PutMode::Or:
          d = static_cast<std::uint8_t>(d | c);
          break;
        case PutMode::And:
          d = static_cast<std::uint8_t>(d & c);
          break;
        case PutMode::Not:
          d = static_cast<std::uint8_t>(~c & 15);
          break;
      }
    }
  }
}

void PixelGraphics::setTextWindowRows(int firstRow, int lastRow) {
  if (firstRow < 1 || lastRow > Height / TextCellHeight || firstRow > lastRow) return;
  textFirstRow_ = firstRow;
  textLastRow_ = lastRow;
  textCol_ = 1;
  textRow_ = firstRow;
}

void PixelGraphics::textLineFeed() {
  if (textRow_ < textLastRow_) {
    ++textRow_;
    return;
  }
  std::uint8_t* p = active();
  const int top = (textFirstRow_ - 1) * TextCellHeight,
            bottom = textLastRow_ * TextCellHeight;  // pixel rows top..bottom-1
  std::memmove(p + top * Width, p + (top + TextCellHeight) * Width,
               static_cast<std::size_t>((bottom - top - TextCellHeight) * Width));
  std::memset(p + (bottom - TextCellHeight) * Width, bk_, static_cast<std::size_t>(TextCellHeight * Width));
  // The rows move through the latches, a read and a write a byte.
  touched_ += static_cast<std::uint64_t>(PlaneRowBytes) *
              static_cast<std::uint64_t>(2 * (bottom - top - TextCellHeight) + TextCellHeight);
}

void PixelGraphics::writeText(std::string_view text) {
  for (unsigned char c : text) {
    switch (c) {
      case '\r':
        textCol_ = 1;
        continue;
      case '\n':
        textLineFeed();
        continue;
      case '\b':
        if (textCol_ > 1) --textCol_;
        continue;
      case '\a':
        continue;  // the bell is the console's business
      default:
        break;
    }
    const std::uint8_t* glyph = vgaGlyph14(c);
    std::uint8_t* p = active();
    const int x0 = (textCol_ - 1) * TextCellWidth, y0 = (textRow_ - 1) * TextCellHeight;
    touched_ += Planes * TextCellHeight;  // a cell in two colours, plane by plane
    for (int row = 0; row < TextCellHeight; ++row) {
      std::uint8_t* out = p + (y0 + row) * Width + x0;
      for (int col = 0; col < TextCellWidth; ++col) {
        out[col] = static_cast<std::uint8_t>((glyph[row] & (0x80u >> col)) ? colour_ : bk_);
      }
    }
    if (++textCol_ > Width / TextCellWidth) {
      textCol_ = 1;
      textLineFeed();
    }
  }
}

}  // namespace kelvors
