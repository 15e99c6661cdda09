/*
 * Writes small images with writePng and reads them back through libpng to compare each pixel with
 * the palette. It also checks that failed writes are reported and that a refused image leaves no
 * file.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/Palette.h"
#include "platform/Png.h"

namespace kelvors {
namespace {

std::string outPath(const char* name) { return std::string(KELVORS_TEST_OUT) + "/platform/" + name; }

TEST(PngTest, WritesThePaletteColoursOfEveryIndex) {
  // All sixteen colours, and an index with stray high bits.
  std::vector<std::uint8_t> indices;
  for (int i = 0; i < 16; ++i) indices.push_back(static_cast<std::uint8_t>(i));
  // Only the low four bits choose the colour: 0x1E & 15 is 14. With the 7 below there are 18
  // indices, filling 6 x 3 pixels.
  indices.push_back(0x1E);
  indices.push_back(7);
  const std::string path = outPath("palette.png");
  ASSERT_TRUE(writePng(path, indices.data(), 6, 3));

  png_image image{};
  // libpng's simplified reader needs a zeroed structure with its version set before the first
  // call.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
  ASSERT_EQ(image.width, 6u);
  ASSERT_EQ(image.height, 3u);
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
  for (std::size_t i = 0; i < indices.size(); ++i) {
    const Rgb want = Palette[indices[i] & 15];
    EXPECT_EQ((Rgb{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]}), want) << "pixel " << i;
  }
  EXPECT_EQ(Palette[6], (Rgb{0xAA, 0x55, 0x00})) << "brown, not dark yellow";
}

TEST(PngTest, ReportsFailureAndLeavesNoFile) {
  const std::uint8_t pixel = 1;
  EXPECT_FALSE(writePng(outPath("no-such-folder/x.png"), &pixel, 1, 1));
  // A width of zero is refused before any file remains.
  EXPECT_FALSE(writePng(outPath("empty.png"), &pixel, 0, 1));
  EXPECT_EQ(std::fopen(outPath("empty.png").c_str(), "rb"), nullptr);
}

}  // namespace
}  // namespace kelvors
