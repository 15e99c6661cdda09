// Helpers for graphics tests: where did the drawing land?
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/PixelGraphics.h"

namespace kelvors::testing {

// Bounding box of the pixels of one colour on a page; empty() when none.
struct Ink {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
  double centreX() const { return (left + right) / 2.0; }
  double centreY() const { return (top + bottom) / 2.0; }
};

inline Ink inkOf(const PixelGraphics& g, int colour, int page = 0) {
  Ink ink;
  const std::uint8_t* p = g.page(page);
  for (int y = 0; y < Graphics::Height; ++y) {
    for (int x = 0; x < Graphics::Width; ++x) {
      if (p[y * Graphics::Width + x] != colour) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  }
  return ink;
}

inline int at(const PixelGraphics& g, int x, int y, int page = 0) { return g.page(page)[y * Graphics::Width + x]; }

}  // namespace kelvors::testing
