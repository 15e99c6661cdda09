// The graphics adapter in software: two pages of 640 x 350 colour indices
// (one byte a pixel, values 0..15) drawn with the model of the classic PC
// graphics library. The hosts show page(visualPage()); tests and snapshots
// read the pages directly.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Graphics.h"

namespace kelvors {

class PixelGraphics final : public Graphics {
 public:
  PixelGraphics();

  // Row-major, Width * Height bytes; n is 0 or 1 (other values give page 0).
  const std::uint8_t* page(int n) const;
  std::uint8_t* page(int n);

  // Scale of a stroked font at a size, in pixels per font unit upwards,
  // and how much wider than that it is drawn across.
  static double strokeScale(Font font, int size);
  static double strokeWidthFactor(Font font);

  void setActivePage(int page) override;
  void setVisualPage(int page) override;
  int activePage() const override { return active_; }
  int visualPage() const override { return visual_; }

  void clearDevice() override;
  void clearViewPort() override;
  void setViewPort(int left, int top, int right, int bottom, bool clip) override;
  ViewPort viewPort() const override { return view_; }

  void setBkColor(int colour) override { bk_ = colour & 15; }
  int bkColor() const override { return bk_; }
  void setColor(int colour) override { colour_ = colour & 15; }
  int color() const override { return colour_; }
  void setFillStyle(FillPattern pattern, int colour) override;
  FillSettings fillSettings() const override { return fill_; }
  void setLineStyle(LineStyle style, int thickness) override;
  LineSettings lineSettings() const override { return lineSet_; }

  void putPixel(int x, int y, int colour) override;
  int getPixel(int x, int y) const override;
  void line(int x1, int y1, int x2, int y2) override;
  void rectangle(int left, int top, int right, int bottom) override;
  void bar(int left, int top, int right, int bottom) override;
  void bar3d(int left, int top, int right, int bottom, int depth, bool top3d) override;

  void setTextStyle(Font font, int direction, int size) override;
  void setTextJustify(HJustify horiz, VJustify vert) override;
  TextSettings textSettings() const override { return text_; }
  void outTextXY(int x, int y, std::string_view text) override;
  int textWidth(std::string_view text) const override;
  int textHeight(std::string_view text) const override;

  unsigned imageSize(int left, int top, int right, int bottom) const override;
  void getImage(int left, int top, int right, int bottom, std::uint8_t* buffer) const override;
  void putImage(int left, int top, std::span<const std::uint8_t> image, PutMode mode) override;

  void setTextWindowRows(int firstRow, int lastRow) override;
  void writeText(std::string_view text) override;

  // Bytes of video memory the drawing since the last call read or wrote on
  // the planar adapter: a filled row a byte per 8 pixels (all four planes at
  // once), a picture row four times that (plane by plane) and twice again
  // when combined with the screen, a single pixel a read and a write.
  std::uint64_t takeMemoryTouched() {
    const std::uint64_t n = touched_;
    touched_ = 0;
    return n;
  }

 private:
  struct Clip {
    int left, top, right, bottom;
  };
  Clip clipRect() const;
  std::uint8_t* active() { return page(active_); }
  const std::uint8_t* active() const { return page(active_); }
  // Absolute screen coordinates from here on.
  void plot(int x, int y, int colour, const Clip& clip);
  void fillRect(int left, int top, int right, int bottom, const Clip& clip);
  void penLine(int x1, int y1, int x2, int y2, int pen, const Clip& clip);  // square pen, pen pixels wide
  void styledLine(int x1, int y1, int x2, int y2, const Clip& clip);
  void thinLine(int x1, int y1, int x2, int y2, std::uint16_t pattern, const Clip& clip);
  double textExtent(std::string_view text) const;  // width in pixels, unrounded
  void textLineFeed();
  // Where a text's glyphs land: its top left corner relative to the
  // drawing point, and offsets along and across the text as screen pixels
  // (vertical text reads upwards).
  struct TextPlacement {
    double dx0 = 0, dy0 = 0;  // from the point to the text's top left corner
    int ox = 0, oy = 0;       // the point on the screen
    bool vertical = false;
    void toScreen(double along, double across, int& sx, int& sy) const;
  };
  TextPlacement placeText(int x, int y, std::string_view text) const;
  void drawBitmapText(const TextPlacement& at, std::string_view text, const Clip& clip);
  void drawStrokeText(const TextPlacement& at, std::string_view text, const Clip& clip);

  std::vector<std::uint8_t> pixels_;
  int active_ = 0, visual_ = 0;
  ViewPort view_{};
  int bk_ = 0, colour_ = 15;
  FillSettings fill_{};
  LineSettings lineSet_{};
  TextSettings text_{};
  int textFirstRow_ = 24, textLastRow_ = 25, textCol_ = 1, textRow_ = 24;
  mutable std::uint64_t touched_ = 0;
};

}  // namespace kelvors
