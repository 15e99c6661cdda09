// The graphics adapter as the window host hands it out: every call goes to
// the software pages and is counted, so the host can tell a program that
// is busy drawing from one that only waits for a key.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/PixelGraphics.h"

namespace kelvors {

class ObservedGraphics final : public Graphics {
 public:
  explicit ObservedGraphics(PixelGraphics& g) : g_(g) {}
  std::uint64_t calls() const { return calls_; }

  void setActivePage(int page) override { ++calls_, g_.setActivePage(page); }
  void setVisualPage(int page) override { ++calls_, g_.setVisualPage(page); }
  int activePage() const override { return ++calls_, g_.activePage(); }
  int visualPage() const override { return ++calls_, g_.visualPage(); }
  void clearDevice() override { ++calls_, g_.clearDevice(); }
  void clearViewPort() override { ++calls_, g_.clearViewPort(); }
  void setViewPort(int l, int t, int r, int b, bool clip) override { ++calls_, g_.setViewPort(l, t, r, b, clip); }
  ViewPort viewPort() const override { return ++calls_, g_.viewPort(); }
  void setBkColor(int c) override { ++calls_, g_.setBkColor(c); }
  int bkColor() const override { return ++calls_, g_.bkColor(); }
  void setColor(int c) override { ++calls_, g_.setColor(c); }
  int color() const override { return ++calls_, g_.color(); }
  void setFillStyle(FillPattern p, int c) override { ++calls_, g_.setFillStyle(p, c); }
  FillSettings fillSettings() const override { return ++calls_, g_.fillSettings(); }
  void setLineStyle(LineStyle s, int t) override { ++calls_, g_.setLineStyle(s, t); }
  LineSettings lineSettings() const override { return ++calls_, g_.lineSettings(); }
  void putPixel(int x, int y, int c) override { ++calls_, g_.putPixel(x, y, c); }
  int getPixel(int x, int y) const override { return ++calls_, g_.getPixel(x, y); }
  void line(int x1, int y1, int x2, int y2) override { ++calls_, g_.line(x1, y1, x2, y2); }
  void rectangle(int l, int t, int r, int b) override { ++calls_, g_.rectangle(l, t, r, b); }
  void bar(int l, int t, int r, int b) override { ++calls_, g_.bar(l, t, r, b); }
  void bar3d(int l, int t, int r, int b, int depth, bool top) override { ++calls_, g_.bar3d(l, t, r, b, depth, top); }
  void setTextStyle(Font f, int d, int s) override { ++calls_, g_.setTextStyle(f, d, s); }
  void setTextJustify(HJustify h, VJustify v) override { ++calls_, g_.setTextJustify(h, v); }
  TextSettings textSettings() const override { return ++calls_, g_.textSettings(); }
  void outTextXY(int x, int y, std::string_view t) override { ++calls_, g_.outTextXY(x, y, t); }
  int textWidth(std::string_view t) const override { return ++calls_, g_.textWidth(t); }
  int textHeight(std::string_view t) const override { return ++calls_, g_.textHeight(t); }
  unsigned imageSize(int l, int t, int r, int b) const override { return ++calls_, g_.imageSize(l, t, r, b); }
  void getImage(int l, int t, int r, int b, std::uint8_t* buf) const override {
    ++calls_, g_.getImage(l, t, r, b, buf);
  }
  void putImage(int l, int t, std::span<const std::uint8_t> image, PutMode m) override {
    ++calls_, g_.putImage(l, t, image, m);
  }
  void setTextWindowRows(int first, int last) override { ++calls_, g_.setTextWindowRows(first, last); }
  void writeText(std::string_view t) override { ++calls_, g_.writeText(t); }

 private:
  PixelGraphics& g_;
  mutable std::uint64_t calls_ = 0;
};

}  // namespace kelvors
