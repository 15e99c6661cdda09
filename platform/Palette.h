// The sixteen colours of the EGA/VGA text and graphics modes, by index.
#pragma once

#include <array>
#include <cstdint>

namespace kelvors {

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

inline constexpr std::array<Rgb, 16> Palette = {{
    {0x00, 0x00, 0x00},  // 0 black
    {0x00, 0x00, 0xAA},  // 1 blue
    {0x00, 0xAA, 0x00},  // 2 green
    {0x00, 0xAA, 0xAA},  // 3 cyan
    {0xAA, 0x00, 0x00},  // 4 red
    {0xAA, 0x00, 0xAA},  // 5 magenta
    {0xAA, 0x55, 0x00},  // 6 brown
    {0xAA, 0xAA, 0xAA},  // 7 light grey
    {0x55, 0x55, 0x55},  // 8 dark grey
    {0x55, 0x55, 0xFF},  // 9 light blue
    {0x55, 0xFF, 0x55},  // 10 light green
    {0x55, 0xFF, 0xFF},  // 11 light cyan
    {0xFF, 0x55, 0x55},  // 12 light red
    {0xFF, 0x55, 0xFF},  // 13 light magenta
    {0xFF, 0xFF, 0x55},  // 14 yellow
    {0xFF, 0xFF, 0xFF},  // 15 white
}};

// The palette's indices by name, for text attributes and graphics colours.
namespace colour {
inline constexpr int Black = 0;
inline constexpr int Blue = 1;
inline constexpr int Green = 2;
inline constexpr int Cyan = 3;
inline constexpr int Red = 4;
inline constexpr int Magenta = 5;
inline constexpr int Brown = 6;
inline constexpr int LightGrey = 7;
inline constexpr int DarkGrey = 8;
inline constexpr int LightBlue = 9;
inline constexpr int LightGreen = 10;
inline constexpr int LightCyan = 11;
inline constexpr int LightRed = 12;
inline constexpr int LightMagenta = 13;
inline constexpr int Yellow = 14;
inline constexpr int White = 15;
}  // namespace colour

// A text cell's attribute: the background in the high four bits, the
// foreground in the low four.
constexpr std::uint8_t textAttr(int foreground, int background) {
  return static_cast<std::uint8_t>(((background & 0x0F) << 4) | (foreground & 0x0F));
}

}  // namespace kelvors
