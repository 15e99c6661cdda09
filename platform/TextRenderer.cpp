/*
 * Paints the cells of a console into a picture of one byte a pixel, then lays the cursor over it.
 * The cells come first because the cursor's scan lines overwrite their pixels; a hidden or
 * off-screen cursor ends the work after the cells.
 */
#include "platform/TextRenderer.h"

#include <algorithm>

#include "platform/Fonts.h"

namespace kelvors {

namespace {
constexpr int ScreenWidth = TextConsole::Cols * TextCellWidth;
constexpr int CellHeight = TextCellHeight;
}  // namespace

void renderTextScreen(const TextConsole& console, bool blinkVisible, bool cursorVisible, std::uint8_t* out) {
  for (int r = 1; r <= TextConsole::Rows; ++r) {
    for (int c = 1; c <= TextConsole::Cols; ++c) {
      const Cell& cell = console.cell(c, r);
      // Bit 7 is blink, which leaves three bits for the background: 0x9E is colour 14 on 1,
      // blinking. In the hidden phase the glyph is drawn in its background colour.
      const std::uint8_t bg = (cell.attr >> 4) & 7;
      const bool hidden = (cell.attr & 0x80) && !blinkVisible;
      const std::uint8_t fg = hidden ? bg : cell.attr & 15;
      const std::uint8_t* glyph = vgaGlyph14(cell.ch);
      std::uint8_t* base = out + (r - 1) * CellHeight * ScreenWidth + (c - 1) * TextCellWidth;
      for (int y = 0; y < CellHeight; ++y) {
        std::uint8_t* px = base + y * ScreenWidth;
        for (int x = 0; x < TextCellWidth; ++x) px[x] = (glyph[y] & (0x80u >> x)) ? fg : bg;
      }
    }
  }

  const CursorShape shape = console.cursorShape();
  const int col = console.cursorColumn(), row = console.cursorRow();
  if (!cursorVisible || !shape.visible() || col < 1 || col > TextConsole::Cols || row < 1 || row > TextConsole::Rows)
    return;
  // The adapter takes the scan lines modulo 32 and shows nothing when the
  // start lies below the end.
  const int start = shape.start & 0x1F, end = std::min(shape.end & 0x1F, CellHeight - 1);
  if (start > end) return;
  // The cursor keeps the cell's foreground even while a blinking character is hidden.
  const std::uint8_t fg = console.cell(col, row).attr & 15;
  std::uint8_t* base = out + (row - 1) * CellHeight * ScreenWidth + (col - 1) * TextCellWidth;
  for (int y = start; y <= end; ++y) std::fill(base + y * ScreenWidth, base + y * ScreenWidth + TextCellWidth, fg);
}

}  // namespace kelvors
