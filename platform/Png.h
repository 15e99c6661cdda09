// Snapshots of the screen as PNG files, in the sixteen-colour palette.
#pragma once

#include <cstdint>
#include <string>

namespace kelvors {

// Writes width x height colour indices (row-major, values 0..15; higher
// bits are ignored) as an indexed PNG. Returns false when the file could
// not be written completely; no partial file is left behind then.
bool writePng(const std::string& path, const std::uint8_t* indices, int width, int height);

}  // namespace kelvors
