// The picture sources are text a person edits: any text must be parsed
// without harm, and every picture accepted must colour or say why not.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "tools/imagegen/PictureSource.h"

using namespace kelvors::imagegen;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  PictureSource source;
  std::string error;
  if (!parsePictureSource(text, "fuzz.pic", source, error)) {
    FUZZ_CHECK(!error.empty());
    return 0;
  }
  for (const Picture& picture : source.pictures) {
    for (const std::string& row : picture.rows) FUZZ_CHECK(row.size() == GridWidth);
    FUZZ_CHECK(source.find(picture.name) != nullptr);
    const LetterGrid back = mirrored(mirrored(picture.rows));
    FUZZ_CHECK(back == picture.rows);
    ColourGrid colours{};
    std::string colourError;
    const Look* look = source.looks.empty() ? nullptr : &source.looks.front();
    if (!colourPicture(source, picture, look, colours, colourError)) {
      FUZZ_CHECK(!colourError.empty());
      continue;
    }
    for (const auto& row : colours) {
      for (int c : row) FUZZ_CHECK(c >= 0 && c <= 15);
    }
  }
  return 0;
}
