/*
 * Stretches the 640 x 350 index screen to an output area by means of precomputed tables. resize
 * builds one Tap per output column and row, reach finds the output pixels whose taps read a
 * changed source rectangle, and scale blends palette colours through the same taps. Until resize
 * has run the tables are empty and the size is 0 x 0, so reach returns an empty rectangle and
 * scale writes nothing.
 */
#include "platform/ScreenScaler.h"

#include <algorithm>
#include <cmath>

#include "platform/Palette.h"

namespace kelvors {

bool ScreenScaler::resize(int width, int height, bool sharp) {
  // Clamping comes before the comparison, so a size of 0 counts as 1 and taps never divides by
  // zero.
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == width_ && height == height_ && sharp == sharp_) return false;
  width_ = width;
  height_ = height;
  sharp_ = sharp;
  columns_ = taps(width, SourceWidth, sharp);
  rows_ = taps(height, SourceHeight, sharp);
  return true;
}

std::vector<ScreenScaler::Tap> ScreenScaler::taps(int outSize, int sourceSize, bool sharp) {
  std::vector<Tap> out(static_cast<std::size_t>(outSize));
  const double step = static_cast<double>(sourceSize) / outSize;  // source pixels an output pixel spans
  for (int i = 0; i < outSize; ++i) {
    Tap& t = out[static_cast<std::size_t>(i)];
    if (sharp) {
      // Samples at the pixel's centre: with 700 rows from 350 the step is 0.5, and rows 2 and 3
      // (1.25 and 1.75) both read source row 1.
      const auto s = static_cast<std::uint16_t>(std::min(static_cast<int>((i + 0.5) * step), sourceSize - 1));
      t = Tap{s, s, 0};
      continue;
    }
    // The output pixel covers [from, to) of the source; scaled up far
    // enough by nearest neighbour and averaged back down, that is at most
    // two source pixels when the output is the larger, weighted by how much
    // of each it covers.
    const double from = i * step, to = (i + 1) * step;
    const int first = std::min(static_cast<int>(from), sourceSize - 1);
    const int second = std::min(first + 1, sourceSize - 1);
    const double intoSecond = std::max(0.0, to - (first + 1));
    // With 960 columns from 640 the step is 2/3; column 1 covers 0.667 to 1.333, half of it in
    // source column 1, so its weight is 128.
    const auto weight = static_cast<std::uint16_t>(std::lround(std::min(intoSecond, step) / step * 256));
    t = Tap{static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(second),
            second == first ? std::uint16_t{0} : weight};
  }
  return out;
}

PixelRect ScreenScaler::reach(const PixelRect& changed) const {
  // Starts inside out, so the first hit sets both edges and a negative right or bottom afterwards
  // means no hit.
  PixelRect r{width_, height_, -1, -1};
  if (changed.empty()) return r;
  auto touches = [](const Tap& t, int lo, int hi) {
    // A second source pixel of weight 0 adds nothing to the colour, so a change there needs no
    // redraw.
    return (t.first >= lo && t.first <= hi) || (t.weight != 0 && t.second >= lo && t.second <= hi);
  };
  // The taps grow with the output index, so the first and last that touch
  // bound the run.
  for (int x = 0; x < width_; ++x) {
    if (touches(columns_[static_cast<std::size_t>(x)], changed.left, changed.right)) {
      r.left = std::min(r.left, x);
      r.right = x;
    }
  }
  for (int y = 0; y < height_; ++y) {
    if (touches(rows_[static_cast<std::size_t>(y)], changed.top, changed.bottom)) {
      r.top = std::min(r.top, y);
      r.bottom = y;
    }
  }
  if (r.right < 0 || r.bottom < 0) return PixelRect{};
  return r;
}

void ScreenScaler::scale(const std::uint8_t* screen, const PixelRect& area, std::uint32_t* out, int pitch) const {
  const int left = std::max(area.left, 0), right = std::min(area.right, width_ - 1);
  const int top = std::max(area.top, 0), bottom = std::min(area.bottom, height_ - 1);
  for (int y = top; y <= bottom; ++y) {
    const Tap& ty = rows_[static_cast<std::size_t>(y)];
    const std::uint8_t* upper = screen + ty.first * SourceWidth;
    const std::uint8_t* lower = screen + ty.second * SourceWidth;
    const unsigned wy = ty.weight;
    std::uint32_t* row = out + static_cast<std::ptrdiff_t>(y) * pitch;
    for (int x = left; x <= right; ++x) {
      const Tap& tx = columns_[static_cast<std::size_t>(x)];
      const unsigned wx = tx.weight;
      const Rgb& c00 = Palette[upper[tx.first] & 15];
      // Sharp taps all have weight 0, so sharp scaling always takes this short path.
      if (wx == 0 && wy == 0) {
        row[x] = 0xFF000000u | (unsigned{c00.r} << 16) | (unsigned{c00.g} << 8) | c00.b;
        continue;
      }
      const Rgb& c01 = Palette[upper[tx.second] & 15];
      const Rgb& c10 = Palette[lower[tx.first] & 15];
      const Rgb& c11 = Palette[lower[tx.second] & 15];
      auto mix = [&](std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
        const unsigned top2 = a * (256 - wx) + b * wx;
        const unsigned bottom2 = c * (256 - wx) + d * wx;
        // The four weights sum to 65536, and adding half of that rounds to nearest. Mixing 0 and
        // 255 across with wx 128 and wy 0 gives 128.
        return (top2 * (256 - wy) + bottom2 * wy + (1u << 15)) >> 16;
      };
      row[x] = 0xFF000000u | (mix(c00.r, c01.r, c10.r, c11.r) << 16) | (mix(c00.g, c01.g, c10.g, c11.g) << 8) |
               mix(c00.b, c01.b, c10.b, c11.b);
    }
  }
}

}  // namespace kelvors
