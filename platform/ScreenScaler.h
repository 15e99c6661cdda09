// The 640 x 350 screen as a monitor of the time showed it: stretched to a
// 4:3 area. The smooth scaling is what scaling up by a whole number with
// nearest neighbour and then averaging down to the area gives: each output
// pixel mixes the one or two screen pixels it covers by how much it covers
// of each, so that every screen pixel comes out as wide and as tall as the
// next and edges stay sharp. Sharp scaling is nearest neighbour straight to
// the area (rows of one or two pixels). Only the part of the area a changed rectangle of the
// screen reaches is computed, exactly as a full pass would compute it.
#pragma once

#include <cstdint>
#include <vector>

namespace kelvors {

struct PixelRect {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
  bool empty() const { return right < left || bottom < top; }
};

class ScreenScaler {
 public:
  static constexpr int SourceWidth = 640;
  static constexpr int SourceHeight = 350;

  // Sets the size of the area; returns true when it changed.
  bool resize(int width, int height, bool sharp);
  int width() const { return width_; }
  int height() const { return height_; }

  // The area's pixels that depend on the screen's pixels in `changed`.
  PixelRect reach(const PixelRect& changed) const;

  // Computes the area's pixels inside `area` from `screen` (colour indices,
  // 640 x 350, row-major) into `out`, 0xAARRGGBB words, `pitch` words a row,
  // with (0, 0) of `out` at the area's top left corner.
  void scale(const std::uint8_t* screen, const PixelRect& area, std::uint32_t* out, int pitch) const;

 private:
  // For each output column (row): the two source columns (rows) it blends
  // and the weight of the second, 0..256.
  struct Tap {
    std::uint16_t first, second;
    std::uint16_t weight;
  };
  static std::vector<Tap> taps(int outSize, int sourceSize, bool sharp);

  int width_ = 0, height_ = 0;
  bool sharp_ = false;
  std::vector<Tap> columns_, rows_;
};

}  // namespace kelvors
