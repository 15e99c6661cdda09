#include "battle/ImageSetLoader.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>

namespace kelvors {

namespace {
constexpr int HeaderBytes = 4;
constexpr int PlaneBytes = (ImageWidth + 7) / 8;
constexpr int RowBytes = 4 * PlaneBytes;

std::size_t pixelByte(int x, int y, int plane) {
  return static_cast<std::size_t>(HeaderBytes + y * RowBytes + plane * PlaneBytes + x / 8);
}
}  // namespace

ImageLoadResult loadImageSet(const FileSystem& files, ImageSet& images) {
  // Nothing past the last record is used, so nothing past it is read,
  // however big the file.
  const FileRead content = files.readStart(ImageSetFileName, std::size_t{ImageRecordSize} * ImageCount);
  if (content.status != ReadStatus::Ok) return ImageLoadResult::Missing;
  const std::string& bytes = content.bytes;
  // The old loader stopped only at a record of which no byte arrived, so
  // everything up to the first byte of the last record must be present.
  constexpr std::size_t lastRecordStart = std::size_t{ImageRecordSize} * (ImageCount - 1);
  if (bytes.size() <= lastRecordStart) return ImageLoadResult::TooShort;

  // Read into a copy first: a botched file leaves the image set untouched.
  auto records = std::make_unique<std::array<ImageRecord, ImageCount>>();
  for (int n = 0; n < ImageCount; ++n) {
    ImageRecord& record = (*records)[static_cast<std::size_t>(n)];
    const std::size_t start = std::size_t{ImageRecordSize} * static_cast<std::size_t>(n);
    const std::size_t available = std::min<std::size_t>(ImageRecordSize, bytes.size() - start);
    record.fill(0);
    std::copy(std::begin(ImageHeader), std::end(ImageHeader), record.begin());
    std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.data()) + start, available, record.begin());
    if (!std::equal(std::begin(ImageHeader), std::end(ImageHeader), record.begin())) return ImageLoadResult::Botched;
  }
  images.records = *records;
  return ImageLoadResult::Ok;
}

int imagePixel(const ImageRecord& record, int x, int y) {
  const int bit = 7 - x % 8;
  int colour = 0;
  for (int plane = 0; plane < 4; ++plane) {
    if ((record[pixelByte(x, y, plane)] >> bit) & 1) colour |= 1 << plane;
  }
  return colour;
}

void setImagePixel(ImageRecord& record, int x, int y, int colour) {
  const auto bit = static_cast<std::uint8_t>(0x80u >> (x % 8));
  for (int plane = 0; plane < 4; ++plane) {
    std::uint8_t& b = record[pixelByte(x, y, plane)];
    if ((colour >> plane) & 1) {
      b = static_cast<std::uint8_t>(b | bit);
    } else {
      b = static_cast<std::uint8_t>(b & ~bit);
    }
  }
}

ImageRecord blankImage() {
  ImageRecord record{};
  std::copy(std::begin(ImageHeader), std::end(ImageHeader), record.begin());
  return record;
}

}  // namespace kelvors
