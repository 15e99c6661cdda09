/*
 * Checks how ScreenScaler turns a screen of palette indices into 32-bit pixels at another size,
 * smooth or sharp. Each test first calls resize, which sets the output size and the mode, and then
 * scale, which fills a given rectangle of the output. The last test also uses reach, which turns a
 * changed screen area into the output area to redraw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/Palette.h"
#include "platform/ScreenScaler.h"

namespace kelvors {
namespace {

constexpr int W = ScreenScaler::SourceWidth;
constexpr int H = ScreenScaler::SourceHeight;

// Scales the whole screen into a new image. PixelRect includes its right and bottom edges, hence
// the - 1, and the last argument is the row length of the output in pixels.
std::vector<std::uint32_t> scaleAll(const ScreenScaler& s, const std::vector<std::uint8_t>& screen) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(s.width() * s.height()));
  s.scale(screen.data(), PixelRect{0, 0, s.width() - 1, s.height() - 1}, out.data(), s.width());
  return out;
}

// Every screen row, drawn alone in white, comes out with the same weight:
// the uneven 1-or-2 rows of plain nearest neighbour are gone.
TEST(ScreenScalerTest, EveryRowComesOutEquallyHeavy) {
  for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1024, 768}, std::pair{1280, 960}, std::pair{800, 600}}) {
    ScreenScaler s;
    s.resize(w, h, false);
    double lightest = 1e9, heaviest = 0;
    std::vector<std::uint8_t> screen(W * H, 0);
    std::vector<std::uint32_t> out(static_cast<std::size_t>(w * h));
    // Rows near the top and bottom are left out, so only rows with neighbours on both sides are
    // weighed.
    for (int row = 20; row < H - 20; ++row) {
      std::fill_n(screen.begin() + row * W, W, 15);
      // One output column is enough because the row is equally white along its width. Pixels land
      // at their place in the full image, so the sum below reads at y * w + w / 2.
      s.scale(screen.data(), PixelRect{w / 2, 0, w / 2, h - 1}, out.data(), w);
      std::fill_n(screen.begin() + row * W, W, 0);
      double weight = 0;
      // White and black have equal channels, so the lowest byte alone gives the brightness.
      for (int y = 0; y < h; ++y) weight += out[static_cast<std::size_t>(y * w + w / 2)] & 0xFF;
      lightest = std::min(lightest, weight);
      heaviest = std::max(heaviest, weight);
    }
    EXPECT_LT(heaviest / lightest, 1.02) << w << " x " << h;
  }
  // The sharp scaling keeps nearest neighbour: rows of one or two pixels.
  ScreenScaler sharp;
  sharp.resize(640, 480, true);
  std::vector<std::uint8_t> screen(W * H, 0);
  std::fill_n(screen.begin() + 100 * W, W, 15);
  const auto out = scaleAll(sharp, screen);
  int lit = 0;
  for (int y = 0; y < 480; ++y) lit += (out[static_cast<std::size_t>(y * 640)] & 0xFFFFFF) == 0xFFFFFF;
  EXPECT_GE(lit, 1);
  EXPECT_LE(lit, 2);
}

TEST(ScreenScalerTest, SameSizeSharpIsThePaletteItself) {
  ScreenScaler s;
  s.resize(W, H, true);
  std::vector<std::uint8_t> screen(W * H);
  // 7 and 16 share no factor, so the pattern 0, 7, 14, 5 and so on passes through all sixteen
  // colours.
  for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = static_cast<std::uint8_t>(i * 7 % 16);
  const auto out = scaleAll(s, screen);
  for (std::size_t i = 0; i < screen.size(); i += 97) {
    const Rgb c = Palette[screen[i]];
    EXPECT_EQ(out[i], 0xFF000000u | (unsigned{c.r} << 16) | (unsigned{c.g} << 8) | c.b) << i;
  }
}

// Redrawing only what a change reaches gives exactly the full pass.
TEST(ScreenScalerTest, PartialUpdateEqualsAFullPass) {
  // A fixed seed gives the same screens on every run.
  std::mt19937 rng(7);
  for (bool sharp : {false, true}) {
    for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1000, 750}, std::pair{333, 250}}) {
      ScreenScaler s;
      s.resize(w, h, sharp);
      std::vector<std::uint8_t> screen(W * H);
      for (auto& p : screen) p = static_cast<std::uint8_t>(rng() % 16);
      // Kept across the changes below, so each partial update builds on the one before and an
      // error would stay visible.
      auto shown = scaleAll(s, screen);
      for (const PixelRect changed : {PixelRect{0, 0, 0, 0}, PixelRect{100, 37, 131, 61}, PixelRect{639, 349, 639, 349},
                                      PixelRect{300, 0, 340, 349}}) {
        // XOR with 5 alters every index yet keeps it below 16: 3 becomes 6, and 15 becomes 10.
        for (int y = changed.top; y <= changed.bottom; ++y)
          for (int x = changed.left; x <= changed.right; ++x) screen[static_cast<std::size_t>(y * W + x)] ^= 5;
        const PixelRect area = s.reach(changed);
        ASSERT_FALSE(area.empty());
        s.scale(screen.data(), area, shown.data(), w);
        EXPECT_EQ(shown, scaleAll(s, screen)) << w << " x " << h << (sharp ? " sharp" : "") << " at " << changed.left;
      }
      EXPECT_TRUE(s.reach(PixelRect{}).empty());
    }
  }
}

}  // namespace
}  // namespace kelvors
