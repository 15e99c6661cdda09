// The picture file is read at every start: any bytes must be refused or
// loaded, and every picture loaded must draw, in every mode and at the
// edges of the screen, without a byte read from beyond its record. The
// drawing layer must also survive a picture header that lies, wherever it
// comes from.
#include <cstdint>
#include <span>
#include <string>

#include "battle/ImageSetLoader.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/MemoryFolder.h"
#include "platform/PixelGraphics.h"

using namespace kelvors;

namespace {

PixelGraphics& screen() {
  static PixelGraphics g;
  return g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  PixelGraphics& g = screen();
  // The input itself as one picture, header and all, cut to its own size.
  const std::span<const std::uint8_t> raw(data, size);
  const int x = size > 0 ? static_cast<int>(data[0]) * 3 - 100 : 0;
  const int y = size > 1 ? static_cast<int>(data[1]) * 2 - 100 : 0;
  g.putImage(x, y, raw, PutMode::Copy);
  g.putImage(-x, -y, raw, PutMode::Xor);

  const fuzz::MemoryFolder folder(std::string(ImageSetFileName),
                                  std::string(reinterpret_cast<const char*>(data), size));
  ImageSet images;
  const ImageLoadResult result = loadImageSet(folder, images);
  if (result != ImageLoadResult::Ok) return 0;
  FUZZ_CHECK(size > std::size_t{ImageRecordSize} * (ImageCount - 1));
  const PutMode modes[] = {PutMode::Copy, PutMode::Xor, PutMode::Or, PutMode::And, PutMode::Not};
  for (int n = 0; n < ImageCount; ++n) {
    const ImageRecord& record = images.records[static_cast<std::size_t>(n)];
    FUZZ_CHECK(record[0] == ImageWidth - 1 && record[1] == 0 && record[2] == ImageHeight - 1 && record[3] == 0);
    g.putImage((n % 21) * 32 - 16, (n / 21) * 100 - 10, record, modes[n % 5]);
  }
  return 0;
}
