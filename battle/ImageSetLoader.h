// Reading the picture file "kelvors.img" into the image set, and the pixel
// form of its records for the tools and tests that make or inspect them.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/ImageSet.h"
#include "platform/FileSystem.h"

namespace kelvors {

inline constexpr std::string_view ImageSetFileName = "kelvors.img";
inline constexpr int ImageWidth = 32;
inline constexpr int ImageHeight = 25;

enum class ImageLoadResult { Ok, Missing, TooShort, Botched };

// Reads the 74 records in file order. Missing: the file cannot be opened.
// TooShort: some record has not a single byte in the file. A last record
// that is cut short is kept with its missing pixel bytes as zeros (black)
// and a header cut off completed, so a file damaged only at its tail still
// starts; bytes after the 74th record are ignored. Botched: a record's header
// is not the 32 x 25 one, so its picture cannot be trusted to fit its
// record. `images` is only written on Ok.
ImageLoadResult loadImageSet(const FileSystem& files, ImageSet& images);

// The header every record starts with: width - 1 and height - 1, 16-bit
// little-endian.
inline constexpr std::uint8_t ImageHeader[4] = {ImageWidth - 1, 0, ImageHeight - 1, 0};

// Pixel access in the put-image form of platform/Graphics.h: per row the
// planes blue, green, red, intensity, 4 bytes each, leftmost pixel in the
// high bit. Colours are 0..15.
int imagePixel(const ImageRecord& record, int x, int y);
void setImagePixel(ImageRecord& record, int x, int y, int colour);
// An all-black 32 x 25 record with its width and height header.
ImageRecord blankImage();

}  // namespace kelvors
