// kelvors-imagesheet <game folder> <sheet.png> [<large.png>]
// Draws every picture of the game folder's kelvors.img on one 640 x 350 page,
// together with the ways the game draws them: robots over cream through
// their masks, the main menu's rocket arrows ORed onto its background, and
// a small battle scene. The optional second file is the same page scaled up
// with the screen's tall pixels, as a monitor shows it.
#include <cstdio>
#include <string>
#include <vector>

#include "battle/ImageSetLoader.h"
#include "platform/DirectoryFileSystem.h"
#include "platform/PixelGraphics.h"
#include "platform/Png.h"

using namespace kelvors;

namespace {

constexpr int PitchX = 36;
constexpr int PitchY = 29;

void label(Graphics& g, int x, int y, const char* text, int colour = 7) {
  g.setColor(colour);
  g.setTextStyle(Font::Default, 0, 1);
  g.setTextJustify(HJustify::Left, VJustify::Top);
  g.outTextXY(x, y, text);
}

void put(Graphics& g, int x, int y, const ImageRecord& picture, PutMode mode = PutMode::Copy) {
  g.putImage(x, y, picture, mode);
}

// The masked drawing of a robot over whatever is already there.
void putMasked(Graphics& g, int x, int y, const ImageSet& images, int group, int dir) {
  g.putImage(x, y, images.mask(dir), PutMode::And);
  g.putImage(x, y, images.group(group, dir), PutMode::Xor);
}

void drawCatalogue(Graphics& g, const ImageSet& images) {
  const char* const rows[] = {"1", "2", "3", "4", "5", "hit", "rkt", "mask"};
  const char* const dirs[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
  const int left = 36, top = 22;
  for (int d = 0; d < 8; ++d) label(g, left + d * PitchX + 8, top - 10, dirs[d]);
  for (int r = 0; r < 8; ++r) {
    label(g, 2, top + r * PitchY + 9, rows[r], r < 5 ? 15 : 7);
    for (int d = 0; d < 8; ++d) {
      const int x = left + d * PitchX, y = top + r * PitchY;
      if (r == 7) {
        put(g, x, y, images.mask(d));
      } else {
        put(g, x, y, images.group(r, d));
      }
    }
  }
}

void drawOthers(Graphics& g, const ImageSet& images) {
  const int left = 340;
  label(g, left, 12, "explosion");
  for (int k = 1; k <= 3; ++k) put(g, left + (k - 1) * PitchX, 22, images.explosion(k));
  label(g, left + 3 * PitchX + 14, 12, "cream");
  put(g, left + 3 * PitchX + 14, 22, images.cream());
  label(g, left, 56, "barriers");
  for (int k = 1; k <= 6; ++k) put(g, left + (k - 1) * PitchX, 66, images.barrier(k));
}

// Robots standing in cream and being hit there, as the battle draws them.
void drawOverCream(Graphics& g, const ImageSet& images) {
  const int left = 340, top = 110;
  label(g, left, top - 10, "in cream: mask AND, robot XOR");
  for (int group = 0; group < 6; ++group) {
    const int x = left + group * PitchX;
    put(g, x, top, images.cream());
    putMasked(g, x, top, images, group, (group * 3 + 1) % 8);
  }
}

// The main menu: blue wide dots with a red outline, an item in yellow with
// the rocket arrows ORed on both sides.
void drawMenuArrows(Graphics& g, const ImageSet& images) {
  const int left = 340, top = 152;
  label(g, left, top, "menu arrows: rockets OR");
  g.setColor(4);
  g.setFillStyle(FillPattern::WideDot, 1);
  g.setLineStyle(LineStyle::Solid, NormWidth);
  g.bar3d(left, top + 10, left + 290, top + 46, 0, false);
  g.setColor(14);
  g.setTextStyle(Font::Triplex, 0, 3);
  g.setTextJustify(HJustify::Centre, VJustify::Centre);
  g.outTextXY(left + 145, top + 26, "Kelvor Battle");
  put(g, left + 12, top + 16, images.rocket(2), PutMode::Or);
  put(g, left + 246, top + 16, images.rocket(6), PutMode::Or);
  // The corner animation: every look facing inwards.
  for (int group = 0; group < 6; ++group) {
    g.setFillStyle(FillPattern::WideDot, 1);
    g.bar(left + group * PitchX + 8, top + 52, left + group * PitchX + 39, top + 76);
    putMasked(g, left + group * PitchX + 8, top + 52, images, group, (3 + group * 2) % 8);
  }
}

// A corner of the arena in the middle of a fight.
void drawScene(Graphics& g, const ImageSet& images) {
  const int left = 340, top = 248, cols = 8, rows = 3;
  g.setFillStyle(FillPattern::Interleave, 7);
  g.bar(left - 6, top - 6, left + cols * 32 + 5, top + rows * 25 + 5);
  g.setColor(4);
  g.setFillStyle(FillPattern::Empty, 0);
  g.setLineStyle(LineStyle::Solid, ThickWidth);
  g.bar3d(left - 2, top - 2, left + cols * 32 + 1, top + rows * 25 + 1, 0, false);
  g.setLineStyle(LineStyle::Solid, NormWidth);
  auto cell = [&](int cx, int cy, const ImageRecord& picture) { put(g, left + 32 * cx, top + 25 * cy, picture); };
  cell(0, 0, images.barrier(3));
  cell(1, 0, images.robot(0, 3));
  cell(2, 1, images.rocket(3));
  cell(4, 2, images.robot(1, 7));
  cell(3, 2, images.cream());
  cell(5, 0, images.robot(2, 4));
  cell(5, 1, images.rocket(4));
  cell(6, 2, images.explosion(2));
  cell(7, 0, images.barrier(5));
  cell(0, 2, images.barrier(4));
  cell(7, 2, images.explosion(3));
  cell(6, 0, images.cream());
  putMasked(g, left + 32 * 6, top, images, 3, 6);
  cell(2, 0, images.barrier(1));
  // A hit: the robot flashes where the rocket struck.
  cell(3, 0, images.barrier(2));
  cell(1, 2, images.robot(4, 1));
  putMasked(g, left + 32 * 1, top + 25 * 2, images, 5, 1);
}

// Nearest-neighbour scaling: 2 columns per pixel, rows stretched by 48/35
// (roughly 1.37) so the page looks as on a 4:3 monitor.
std::vector<std::uint8_t> monitorView(const std::uint8_t* page, int& width, int& height) {
  width = 2 * Graphics::Width;
  height = 960;
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const int sy = y * Graphics::Height / height;
    for (int x = 0; x < width; ++x) {
      out[static_cast<std::size_t>(y) * width + x] = page[sy * Graphics::Width + x / 2];
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: kelvors-imagesheet <game folder> <sheet.png> [<large.png>]\n");
    return 2;
  }
  const DirectoryFileSystem files(argv[1]);
  ImageSet images;
  switch (loadImageSet(files, images)) {
    case ImageLoadResult::Ok:
      break;
    case ImageLoadResult::Missing:
      std::fprintf(stderr, "kelvors-imagesheet: no kelvors.img in %s\n", argv[1]);
      return 1;
    case ImageLoadResult::TooShort:
      std::fprintf(stderr, "kelvors-imagesheet: kelvors.img in %s is too short\n", argv[1]);
      return 1;
    case ImageLoadResult::Botched:
      std::fprintf(stderr, "kelvors-imagesheet: kelvors.img in %s has a damaged record\n", argv[1]);
      return 1;
  }

  PixelGraphics g;
  g.setBkColor(0);
  g.clearDevice();
  drawCatalogue(g, images);
  drawOthers(g, images);
  drawOverCream(g, images);
  drawMenuArrows(g, images);
  drawScene(g, images);
  g.setColor(8);
  g.setTextStyle(Font::Small, 0, 4);
  g.setTextJustify(HJustify::Centre, VJustify::Centre);
  g.outTextXY(160, 340, "the 74 pictures of kelvors.img");

  if (!writePng(argv[2], g.page(0), Graphics::Width, Graphics::Height)) {
    std::fprintf(stderr, "kelvors-imagesheet: cannot write %s\n", argv[2]);
    return 1;
  }
  if (argc == 4) {
    int w = 0, h = 0;
    const std::vector<std::uint8_t> big = monitorView(g.page(0), w, h);
    if (!writePng(argv[3], big.data(), w, h)) {
      std::fprintf(stderr, "kelvors-imagesheet: cannot write %s\n", argv[3]);
      return 1;
    }
  }
  return 0;
}
