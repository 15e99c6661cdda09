// Drawing on the text screen: absolute cell writes, centred lines and
// prompts, framed boxes, and fast window-relative writes with saving and
// restoring of the cells under a pop-up.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Palette.h"
#include "platform/TextConsole.h"

namespace kelvors {

// The attributes every text screen shares: plain text, the white-on-red bar
// that marks a menu's current item, and the yellow on red of a refusal.
inline constexpr std::uint8_t PlainAttr = textAttr(colour::LightGrey, colour::Black);
inline constexpr std::uint8_t HighlightBarAttr = textAttr(colour::White, colour::Red);
inline constexpr std::uint8_t RefusalAttr = textAttr(colour::Yellow, colour::Red);

// Absolute cell writes, 1-based screen positions, no window, no clipping.
void putChar(TextConsole& con, int col, int row, std::uint8_t ch);
void putAttr(TextConsole& con, int col, int row, std::uint8_t attr);
void putCell(TextConsole& con, int col, int row, std::uint16_t cell);  // char low byte, attribute high byte
void fillCells(TextConsole& con, int col, int row, std::uint16_t cell, int count);

// Console writes at the cursor, through the window.
void writeAt(TextConsole& con, int col, int row, std::string_view text);
void centreLine(TextConsole& con, std::string_view text);
void centrePrompt(TextConsole& con, int reserve, std::string_view text);
void drawBox(TextConsole& con, int left, int top, int right, int bottom, std::string_view style, std::uint8_t attr,
             bool clear);

// Fast writes at window positions, clipped to the window; cursor and
// attribute untouched.
void fastWrite(TextConsole& con, int col, int row, std::string_view text, std::uint8_t attr);
void fastFill(TextConsole& con, int col, int row, int count, std::uint8_t ch, std::uint8_t attr);
void fastFillWindow(TextConsole& con, std::uint8_t ch, std::uint8_t attr);
// The window's cells, row after row, two bytes a cell (character, attribute).
std::size_t windowBytes(const TextConsole& con);
void saveWindow(const TextConsole& con, std::vector<std::uint8_t>& buffer);
void restoreWindow(TextConsole& con, const std::vector<std::uint8_t>& buffer);

}  // namespace kelvors
