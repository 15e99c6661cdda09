/*
 * Encodes a buffer of colour indices as an 8-bit palette PNG through libpng. writePng checks its
 * arguments, opens the file and creates the libpng structs, then encode sends the header, the
 * sixteen palette entries and the rows in that order. Writer owns the file and both structs, so
 * every way out of the inner block releases them.
 */
#include "platform/Png.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "platform/Palette.h"

namespace kelvors {

namespace {

struct Writer {
  std::FILE* file = nullptr;
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~Writer() {
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    if (file) std::fclose(file);
  }
};

// libpng reports errors by long jump; kept in its own function so that no
// object with a destructor lives across the jump.
bool encode(png_structp png, png_infop info, std::FILE* file, const std::uint8_t* indices, int width, int height,
            std::uint8_t* line) {
  // A direct call yields 0 and goes on; an error inside any later libpng call returns here a
  // second time with a nonzero value.
  if (setjmp(png_jmpbuf(png))) return false;
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color colours[16];
  for (int i = 0; i < 16; ++i) {
    colours[i].red = Palette[static_cast<std::size_t>(i)].r;
    colours[i].green = Palette[static_cast<std::size_t>(i)].g;
    colours[i].blue = Palette[static_cast<std::size_t>(i)].b;
  }
  png_set_PLTE(png, info, colours, 16);
  png_write_info(png, info);
  // Indices above 15 would point outside the palette.
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) line[x] = indices[y * width + x] & 15;
    png_write_row(png, line);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool writePng(const std::string& path, const std::uint8_t* indices, int width, int height) {
  if (!indices || width <= 0 || height <= 0) return false;
  bool ok = false;
  {
    Writer w;
    w.file = std::fopen(path.c_str(), "wb");
    if (!w.file) return false;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!w.png) return false;
    w.info = png_create_info_struct(w.png);
    if (w.info) {
      std::vector<std::uint8_t> line(static_cast<std::size_t>(width));
      ok = encode(w.png, w.info, w.file, indices, width, height, line.data());
    }
    if (ok) {
      // Buffered data may meet a full disk only at the flush or the close, so both results count
      // towards success.
      ok = std::fflush(w.file) == 0 && !std::ferror(w.file);
      // The close stands left of && so that it runs even after a failed flush. Clearing the
      // pointer then keeps ~Writer from closing the file twice.
      ok = std::fclose(w.file) == 0 && ok;
      w.file = nullptr;
    }
  }
  if (!ok) std::remove(path.c_str());
  return ok;
}

}  // namespace kelvors
