// The picture file as built from data/pictures, its loader, and the drawing
// conventions the battle and the main menu rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>

#include "battle/ImageSetLoader.h"
#include "platform/DirectoryFileSystem.h"
#include "platform/PixelGraphics.h"
#include "tests/support/ScratchFolder.h"

namespace kelvors {
namespace {

namespace fs = std::filesystem;

const ImageSet& builtImages() {
  static const ImageSet images = [] {
    ImageSet set;
    const DirectoryFileSystem files(KELVORS_GAME_DIR);
    EXPECT_EQ(loadImageSet(files, set), ImageLoadResult::Ok) << "kelvors.img in " << KELVORS_GAME_DIR;
    return set;
  }();
  return images;
}

const char* const DirectionNames[8] = {"north", "northeast", "east", "southeast",
                                       "south", "southwest", "west", "northwest"};

TEST(ImageSetFile, HasSeventyFourRecordsOf32x25) {
  const fs::path path = fs::path(KELVORS_GAME_DIR) / "kelvors.img";
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(fs::file_size(path), 30044u);
  const ImageSet& images = builtImages();
  for (int n = 0; n < ImageCount; ++n) {
    const ImageRecord& r = images.records[static_cast<std::size_t>(n)];
    EXPECT_EQ(r[0] | r[1] << 8, 31) << "record " << n;
    EXPECT_EQ(r[2] | r[3] << 8, 24) << "record " << n;
    EXPECT_EQ(r[404], 0) << "record " << n;
    EXPECT_EQ(r[405], 0) << "record " << n;
  }
}

// The graphics layer is the judge of the byte layout: what it draws must be
// what the pixel helpers read and write.
TEST(ImageSetFile, PixelHelpersAgreeWithTheGraphicsLayer) {
  PixelGraphics g;
  ImageRecord record = blankImage();
  for (int y = 0; y < ImageHeight; ++y) {
    for (int x = 0; x < ImageWidth; ++x) setImagePixel(record, x, y, (x * 7 + y * 3) % 16);
  }
  g.putImage(100, 50, record, PutMode::Copy);
  for (int y = 0; y < ImageHeight; ++y) {
    for (int x = 0; x < ImageWidth; ++x) {
      ASSERT_EQ(g.getPixel(100 + x, 50 + y), (x * 7 + y * 3) % 16) << x << "," << y;
      ASSERT_EQ(imagePixel(record, x, y), (x * 7 + y * 3) % 16) << x << "," << y;
    }
  }
  ImageRecord back{};
  g.getImage(100, 50, 131, 74, back.data());
  EXPECT_EQ(back, record);
}

// A robot over cream, a robot being hit and the menu's corner robots are put
// as mask (AND) then picture (XOR): the background must survive exactly
// outside the outline and the picture must show exactly inside it.
TEST(ImageSetFile, MaskThenPictureKeepsTheBackgroundAroundEveryRobot) {
  const ImageSet& images = builtImages();
  for (int d = 0; d < 8; ++d) {
    const ImageRecord& mask = images.records[static_cast<std::size_t>(ImageSet::maskIndex(d))];
    int inside = 0;
    for (int y = 0; y < ImageHeight; ++y) {
      for (int x = 0; x < ImageWidth; ++x) {
        const int m = imagePixel(mask, x, y);
        ASSERT_TRUE(m == 0 || m == 15) << DirectionNames[d] << " mask at " << x << "," << y;
        inside += m == 0;
      }
    }
    EXPECT_GT(inside, 150) << DirectionNames[d];
    EXPECT_LT(inside, 600) << DirectionNames[d];

    for (int group = 0; group < 6; ++group) {
      PixelGraphics g;
      for (int y = 0; y < ImageHeight; ++y) {
        for (int x = 0; x < ImageWidth; ++x) g.putPixel(x, y, (x + 5 * y) % 16);
      }
      g.putImage(0, 0, mask, PutMode::And);
      const ImageRecord& picture = images.records[static_cast<std::size_t>(group * 8 + d)];
      g.putImage(0, 0, picture, PutMode::Xor);
      for (int y = 0; y < ImageHeight; ++y) {
        for (int x = 0; x < ImageWidth; ++x) {
          const int expected = imagePixel(mask, x, y) == 15 ? (x + 5 * y) % 16 : imagePixel(picture, x, y);
          ASSERT_EQ(g.getPixel(x, y), expected)
              << "group " << group << " " << DirectionNames[d] << " at " << x << "," << y;
        }
      }
    }
  }
}

int mostCommonColour(const ImageRecord& r) {
  int counts[16] = {};
  for (int y = 0; y < ImageHeight; ++y) {
    for (int x = 0; x < ImageWidth; ++x) ++counts[imagePixel(r, x, y)];
  }
  int best = 1;
  for (int c = 1; c < 16; ++c) {
    if (counts[c] > counts[best]) best = c;
  }
  return best;
}

TEST(ImageSetFile, EverySlotHasItsOwnMainColour) {
  const ImageSet& images = builtImages();
  for (int d = 0; d < 8; ++d) {
    int colours[6];
    for (int group = 0; group < 6; ++group) colours[group] = mostCommonColour(images.records[group * 8 + d]);
    for (int a = 0; a < 6; ++a) {
      for (int b = a + 1; b < 6; ++b) {
        EXPECT_NE(colours[a], colours[b]) << "groups " << a << " and " << b << " facing " << DirectionNames[d];
      }
    }
  }
}

// Centre of the pixels of one colour, with rows stretched to the screen's
// tall pixels so that angles come out as the player sees them.
bool centreOf(const ImageRecord& r, int colour, double& cx, double& cy) {
  double sx = 0, sy = 0;
  int n = 0;
  for (int y = 0; y < ImageHeight; ++y) {
    for (int x = 0; x < ImageWidth; ++x) {
      if (imagePixel(r, x, y) == colour) {
        sx += x;
        sy += y * 1.37;
        ++n;
      }
    }
  }
  if (n == 0) return false;
  cx = sx / n;
  cy = sy / n;
  return true;
}

// True when the way from (fx, fy) to (tx, ty) is within 25 degrees of
// direction d (0 north, clockwise).
bool pointsTo(double fx, double fy, double tx, double ty, int d) {
  const double angle = std::atan2(tx - fx, -(ty - fy));  // 0 north, clockwise
  const double want = d * std::numbers::pi / 4;
  double diff = std::fabs(std::remainder(angle - want, 2 * std::numbers::pi));
  return diff < 25 * std::numbers::pi / 180;
}

TEST(ImageSetFile, RobotsAndRocketsFaceTheirDirection) {
  const ImageSet& images = builtImages();
  for (int d = 0; d < 8; ++d) {
    // The hit pictures show the eyes in yellow, the only pixels of it.
    const ImageRecord& hit = images.records[static_cast<std::size_t>(ImageSet::hitIndex(d))];
    double bx, by, ex, ey;
    ASSERT_TRUE(centreOf(hit, 15, bx, by));
    ASSERT_TRUE(centreOf(hit, 14, ex, ey));
    EXPECT_TRUE(pointsTo(bx, by, ex, ey, d)) << "robot eyes facing " << DirectionNames[d];

    // A rocket's white body is ahead of its yellow flame.
    const ImageRecord& rocket = images.records[static_cast<std::size_t>(ImageSet::rocketIndex(d))];
    double fx, fy, wx, wy;
    ASSERT_TRUE(centreOf(rocket, 14, fx, fy));
    ASSERT_TRUE(centreOf(rocket, 15, wx, wy));
    EXPECT_TRUE(pointsTo(fx, fy, wx, wy, d)) << "rocket facing " << DirectionNames[d];
  }
}

// A fresh folder per test for the loader's cases.
class ImageSetLoad : public ::testing::Test {
 protected:
  // A file of `size` bytes: every record starts with the 32 x 25 header and
  // its other bytes are (record number + 1) mod 256, so that every record is
  // recognisable.
  void writeFile(const std::string& name, std::size_t size) {
    std::ofstream out(folder_ / name, std::ios::binary);
    for (std::size_t i = 0; i < size; ++i) {
      const std::size_t inRecord = i % ImageRecordSize;
      out.put(static_cast<char>(inRecord < 4 ? ImageHeader[inRecord] : (i / ImageRecordSize + 1) % 256));
    }
  }

  testing::ScratchFolder scratch_;
  fs::path folder_ = scratch_.path();
};

TEST_F(ImageSetLoad, MissingFile) {
  const DirectoryFileSystem files(folder_);
  ImageSet images;
  images.records[0][0] = 99;
  EXPECT_EQ(loadImageSet(files, images), ImageLoadResult::Missing);
  EXPECT_EQ(images.records[0][0], 99);
}

TEST_F(ImageSetLoad, ResultBySize) {
  const std::size_t record = ImageRecordSize;
  struct Case {
    const char* what;
    std::size_t size;
    ImageLoadResult result;
  } const cases[] = {
      {"empty", 0, ImageLoadResult::TooShort},
      {"one record", record, ImageLoadResult::TooShort},
      {"73 records", 73 * record, ImageLoadResult::TooShort},
      {"73 records and a byte", 73 * record + 1, ImageLoadResult::Ok},
      {"one byte short", 74 * record - 1, ImageLoadResult::Ok},
      {"74 records", 74 * record, ImageLoadResult::Ok},
      {"75 records", 75 * record, ImageLoadResult::Ok},
  };
  for (const Case& c : cases) {
    writeFile("kelvors.img", c.size);
    const DirectoryFileSystem files(folder_);
    ImageSet images;
    EXPECT_EQ(loadImageSet(files, images), c.result) << c.what;
  }
}

TEST_F(ImageSetLoad, RecordsInFileOrderAndCutTailZeroFilled) {
  writeFile("kelvors.img", 73 * ImageRecordSize + 10);
  const DirectoryFileSystem files(folder_);
  ImageSet images;
  ASSERT_EQ(loadImageSet(files, images), ImageLoadResult::Ok);
  for (int n = 0; n < 73; ++n) {
    const ImageRecord& r = images.records[static_cast<std::size_t>(n)];
    EXPECT_TRUE(std::equal(std::begin(ImageHeader), std::end(ImageHeader), r.begin())) << n;
    EXPECT_EQ(r[4], n + 1);
    EXPECT_EQ(r.back(), n + 1);
  }
  const ImageRecord& last = images.records[ImageSet::creamIndex()];
  EXPECT_EQ(last[9], 74);
  EXPECT_EQ(last[10], 0);
  EXPECT_EQ(last[405], 0);
}

// A damaged header would have the picture drawn from beyond its record:
// any record whose header is not the 32 x 25 one botches the whole file.
TEST_F(ImageSetLoad, DamagedRecordHeadersAreRefused) {
  struct Case {
    const char* what;
    int record;
    std::size_t offset;
    std::uint8_t value;
  } const cases[] = {
      {"first record, width FF", 0, 0, 0xFF},      {"first record, width high byte", 0, 1, 0x01},
      {"a middle record, height FF", 40, 2, 0xFF}, {"last record, height high byte", 73, 3, 0xFF},
      {"smaller than a cell", 12, 0, 7},
  };
  for (const Case& c : cases) {
    writeFile("kelvors.img", 74 * ImageRecordSize);
    {
      std::fstream f(folder_ / "kelvors.img", std::ios::binary | std::ios::in | std::ios::out);
      f.seekp(static_cast<std::streamoff>(c.record * ImageRecordSize + static_cast<int>(c.offset)));
      f.put(static_cast<char>(c.value));
    }
    const DirectoryFileSystem files(folder_);
    ImageSet images;
    images.records[0][0] = 99;
    EXPECT_EQ(loadImageSet(files, images), ImageLoadResult::Botched) << c.what;
    EXPECT_EQ(images.records[0][0], 99) << c.what << ": nothing of a botched file is kept";
  }
}

TEST_F(ImageSetLoad, LastRecordCutInsideItsHeaderGetsTheWholeHeader) {
  writeFile("kelvors.img", 73 * ImageRecordSize + 2);
  const DirectoryFileSystem files(folder_);
  ImageSet images;
  ASSERT_EQ(loadImageSet(files, images), ImageLoadResult::Ok);
  const ImageRecord& last = images.records[ImageSet::creamIndex()];
  EXPECT_TRUE(std::equal(std::begin(ImageHeader), std::end(ImageHeader), last.begin()));
  EXPECT_EQ(last[4], 0);
}

TEST_F(ImageSetLoad, ExtraRecordsAreIgnoredAndNameCaseDoesNotMatter) {
  writeFile("KELVORS.IMG", 75 * ImageRecordSize);
  const DirectoryFileSystem files(folder_);
  ImageSet images;
  ASSERT_EQ(loadImageSet(files, images), ImageLoadResult::Ok);
  EXPECT_EQ(images.records[73].back(), 74);
}

}  // namespace
}  // namespace kelvors
