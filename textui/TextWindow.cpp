/*
 * Draws on a character-cell screen either by setting cells directly or by writing through the
 * console's cursor and window. Direct writes use two coordinate systems: absolute screen
 * positions, checked against the screen's edges, and window positions, which windowRun translates
 * and clips. drawBox mixes the approaches, drawing its frame with absolute cells and clearing the
 * inside through a temporary window. saveWindow and restoreWindow walk the current window in the
 * same order, so the window must have the same shape at both calls for the picture to come back
 * intact.
 */
#include "textui/TextWindow.h"

#include <algorithm>
#include <array>
#include <string>

#include "textui/KeyHelpers.h"

namespace kelvors {

namespace {

bool onScreen(int col, int row) { return col >= 1 && col <= TextConsole::Cols && row >= 1 && row <= TextConsole::Rows; }

int windowWidth(const TextConsole& con) { return con.windowRight() - con.windowLeft() + 1; }
int windowHeight(const TextConsole& con) { return con.windowBottom() - con.windowTop() + 1; }

// Packs a cell the way putCell and fillCells take it apart: character 0x41 with attribute 0x1F
// becomes 0x1F41.
std::uint16_t makeCell(std::uint8_t ch, std::uint8_t attr) { return static_cast<std::uint16_t>(ch | (attr << 8)); }

// The run of cells a fast write may touch: its first screen cell and how
// many cells it may cover before the window's right edge. Empty when the
// position lies outside the window.
struct Run {
  int col = 0, row = 0, count = 0;
};

// Turns a window position into a screen position and cuts the run at the right edge. In a window
// from column 10 to 20, col 3 is screen column 12, so at most 20 - 12 + 1 = 9 cells remain. The
// empty Run has count 0, so the callers' loops do nothing.
Run windowRun(const TextConsole& con, int col, int row, int count) {
  if (col < 1 || row < 1 || col > windowWidth(con) || row > windowHeight(con) || count <= 0) return {};
  const int screenCol = col + con.windowLeft() - 1;
  return Run{screenCol, row + con.windowTop() - 1, std::min(count, con.windowRight() - screenCol + 1)};
}

constexpr std::array<std::uint8_t, 8> SingleFrame{0xDA, 0xC4, 0xBF, 0xB3, 0xD9, 0xC4, 0xC0, 0xB3};
constexpr std::array<std::uint8_t, 8> DoubleFrame{0xC9, 0xCD, 0xBB, 0xBA, 0xBC, 0xCD, 0xC8, 0xBA};
constexpr std::array<std::uint8_t, 8> ExplodeFrame{0x5C, 0xB3, 0x2F, 0xC4, 0x5C, 0xB3, 0x2F, 0xC4};
constexpr std::array<std::uint8_t, 8> BlankFrame{0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20};

// Indexes the frame arrays above and a caller's own eight-character style, clockwise from the top
// left corner; the order of all of them must agree.
enum FramePart { TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };

}  // namespace

// Absolute cell writes. Cells off the 80 x 25 screen are left alone rather
// than written past the end of the screen buffer.

void putChar(TextConsole& con, int col, int row, std::uint8_t ch) {
  if (onScreen(col, row)) con.cell(col, row).ch = ch;
}

void putAttr(TextConsole& con, int col, int row, std::uint8_t attr) {
  if (onScreen(col, row)) con.cell(col, row).attr = attr;
}

void putCell(TextConsole& con, int col, int row, std::uint16_t cell) {
  if (onScreen(col, row))
    con.cell(col, row) = Cell{static_cast<std::uint8_t>(cell & 0xFF), static_cast<std::uint8_t>(cell >> 8)};
}

void fillCells(TextConsole& con, int col, int row, std::uint16_t cell, int count) {
  if (!onScreen(col, row) || count <= 0) return;
  // Turns the 1-based position into an index into the row-by-row cell list: column 3 of row 2 is
  // 80 + 2 = 82. A run longer than its row therefore goes on at the start of the next one.
  const int first = (row - 1) * TextConsole::Cols + (col - 1);
  const int last = std::min(first + count, TextConsole::Cols * TextConsole::Rows);
  const Cell c{static_cast<std::uint8_t>(cell & 0xFF), static_cast<std::uint8_t>(cell >> 8)};
  std::fill(con.cells().begin() + first, con.cells().begin() + last, c);
}

void writeAt(TextConsole& con, int col, int row, std::string_view text) {
  con.gotoXY(col, row);
  con.write(text);
}

void centreLine(TextConsole& con, std::string_view text) {
  // Unsigned on purpose: a text wider than the window gives a column far out
  // of range, which the console ignores, so the text follows the cursor.
  const unsigned column = static_cast<unsigned>(windowWidth(con) - static_cast<int>(text.size())) / 2u;
  // In an 80-column window a text of 10 characters starts at column 35. A text as wide as the
  // window, or one column narrower, gives column 0 and is also written from where the cursor
  // stands.
  if (column >= 1 && column <= static_cast<unsigned>(windowWidth(con)))
    con.gotoXY(static_cast<int>(column), con.whereY());
  con.writeLn(text);
}

void centrePrompt(TextConsole& con, int reserve, std::string_view text) {
  // Shifts the text left to keep reserve columns free after it: with width 80, reserve 10 and 20
  // characters, 49 / 2 gives column 24. No line end is written, so the cursor stays behind the
  // prompt.
  const int column = (windowWidth(con) - 1 - reserve - static_cast<int>(text.size())) / 2;
  con.gotoXY(column, con.whereY());
  con.write(text);
}

void drawBox(TextConsole& con, int left, int top, int right, int bottom, std::string_view style, std::uint8_t attr,
             bool clear) {
  // A single cell becomes a blank in the given attribute, whatever the style. Nothing has been
  // changed yet, so nothing needs restoring.
  if (left == right && top == bottom) {
    putCell(con, left, top, makeCell(0x20, attr));
    return;
  }
  const int oldLeft = con.windowLeft(), oldTop = con.windowTop();
  const int oldRight = con.windowRight(), oldBottom = con.windowBottom();
  const std::uint8_t oldAttr = con.textAttr();

  // The corners may come in any order; the run lengths and the row loop below need left <= right
  // and top <= bottom.
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);

  std::array<std::uint8_t, 8> frame = SingleFrame;
  bool drawFrame = true;
  // Exactly eight characters are taken as the frame itself, so no style name can have that length.
  // Names match in any case, and an unknown one keeps the single frame.
  if (style.size() == 8) {
    std::copy(style.begin(), style.end(), frame.begin());
  } else {
    const std::string name = upperCase(style);
    if (name == "DOUBLE") {
      frame = DoubleFrame;
    } else if (name == "EXPLODE") {
      frame = ExplodeFrame;
    } else if (name == "NONE") {
      // A blank frame, or none at all when the inside is cleared anyway.
      frame = BlankFrame;
      drawFrame = !clear;
    }
  }

  if (drawFrame) {
    // With equal left and right only the side characters are drawn, giving a vertical line; with
    // equal top and bottom only a horizontal one. Corners need both dimensions.
    if (left != right) {
      fillCells(con, left, top, makeCell(frame[Top], attr), right - left + 1);
      fillCells(con, left, bottom, makeCell(frame[Bottom], attr), right - left + 1);
    }
    if (top != bottom) {
      for (int row = top; row <= bottom; ++row) {
        putCell(con, left, row, makeCell(frame[Left], attr));
        putCell(con, right, row, makeCell(frame[Right], attr));
      }
    }
    if (left != right && top != bottom) {
      // The corners come last because the sides have just overwritten the ends of the rows. The
      // attribute is already in place, so only the character changes.
      putChar(con, left, top, frame[TopLeft]);
      putChar(con, right, top, frame[TopRight]);
      putChar(con, right, bottom, frame[BottomRight]);
      putChar(con, left, bottom, frame[BottomLeft]);
    }
  }

  // Clears only if at least one cell lies inside the frame: columns 10 to 12 leave column 11,
  // while 10 to 11 leave nothing to open a window on.
  if (clear && right - left > 1 && bottom - top > 1) {
    con.window(left + 1, top + 1, right - 1, bottom - 1);
    con.setTextAttr(attr);
    con.clrScr();
  }

  con.setWindowKeepCursor(oldLeft, oldTop, oldRight, oldBottom);
  con.setTextAttr(oldAttr);
}

void fastWrite(TextConsole& con, int col, int row, std::string_view text, std::uint8_t attr) {
  // The length is capped before the cast to int. The run never exceeds the text, so the index in
  // the loop stays inside it.
  const Run run = windowRun(con, col, row, static_cast<int>(std::min<std::size_t>(text.size(), TextConsole::Cols)));
  for (int i = 0; i < run.count; ++i) {
    con.cell(run.col + i, run.row) = Cell{static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]), attr};
  }
}

void fastFill(TextConsole& con, int col, int row, int count, std::uint8_t ch, std::uint8_t attr) {
  const Run run = windowRun(con, col, row, count);
  for (int i = 0; i < run.count; ++i) con.cell(run.col + i, run.row) = Cell{ch, attr};
}

void fastFillWindow(TextConsole& con, std::uint8_t ch, std::uint8_t attr) {
  for (int row = 1; row <= windowHeight(con); ++row) fastFill(con, 1, row, windowWidth(con), ch, attr);
}

std::size_t windowBytes(const TextConsole& con) {
  return static_cast<std::size_t>(windowWidth(con)) * static_cast<std::size_t>(windowHeight(con)) * 2u;
}

void saveWindow(const TextConsole& con, std::vector<std::uint8_t>& buffer) {
  // Sized to the current window whatever the buffer held before; an 80 x 25 window takes 4000
  // bytes.
  buffer.resize(windowBytes(con));
  std::size_t at = 0;
  for (int row = con.windowTop(); row <= con.windowBottom(); ++row) {
    for (int col = con.windowLeft(); col <= con.windowRight(); ++col) {
      buffer[at++] = con.cell(col, row).ch;
      buffer[at++] = con.cell(col, row).attr;
    }
  }
}

void restoreWindow(TextConsole& con, const std::vector<std::uint8_t>& buffer) {
  // A buffer saved from a smaller window restores only the cells it holds.
  std::size_t at = 0;
  for (int row = con.windowTop(); row <= con.windowBottom(); ++row) {
    for (int col = con.windowLeft(); col <= con.windowRight(); ++col) {
      // Both bytes of a cell must be present, so a lone last byte is not used. Extra bytes from a
      // larger window are ignored.
      if (at + 1 >= buffer.size()) return;
      con.cell(col, row) = Cell{buffer[at], buffer[at + 1]};
      at += 2;
    }
  }
}

}  // namespace kelvors
