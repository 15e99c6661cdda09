// kelvors-icon <game folder> <icon.png>
// Draws the desktop icon from the game's own pictures: the first robot,
// facing north-east as the battle's status panel shows it, over a cell of
// shaving cream through its mask, scaled to 64 x 64 with the screen's tall
// pixels (two columns per pixel, rows stretched to 64/25).
#include <cstdio>
#include <vector>

#include "battle/ImageSetLoader.h"
#include "platform/DirectoryFileSystem.h"
#include "platform/PixelGraphics.h"
#include "platform/Png.h"

using namespace kelvors;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: kelvors-icon <game folder> <icon.png>\n");
    return 2;
  }
  const DirectoryFileSystem files(argv[1]);
  ImageSet images;
  if (loadImageSet(files, images) != ImageLoadResult::Ok) {
    std::fprintf(stderr, "kelvors-icon: no usable kelvors.img in %s\n", argv[1]);
    return 1;
  }
  constexpr int Dir = 1;  // north-east
  PixelGraphics g;
  g.setBkColor(0);
  g.clearDevice();
  g.putImage(0, 0, images.cream(), PutMode::Copy);
  g.putImage(0, 0, images.mask(Dir), PutMode::And);
  g.putImage(0, 0, images.robot(0, Dir), PutMode::Xor);

  constexpr int Size = 64;
  constexpr int CellWidth = 32;
  constexpr int CellHeight = 25;
  std::vector<std::uint8_t> icon(static_cast<std::size_t>(Size) * Size);
  const std::uint8_t* page = g.page(0);
  for (int y = 0; y < Size; ++y) {
    for (int x = 0; x < Size; ++x) {
      icon[static_cast<std::size_t>(y) * Size + x] =
          page[(y * CellHeight / Size) * Graphics::Width + x * CellWidth / Size];
    }
  }
  if (!writePng(argv[2], icon.data(), Size, Size)) {
    std::fprintf(stderr, "kelvors-icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
