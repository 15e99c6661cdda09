// The 80 x 25 colour text screen: a buffer of (character, attribute) cells
// in code page 437 with the console behaviour of the old PC compilers: a
// current window, a 1-based window-relative cursor, a current attribute,
// writing with wrap and scroll, and direct access to the cells. The host
// renders the buffer; game code never touches the host.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kelvors {

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

struct CursorShape {
  std::uint8_t start = 12;  // scan lines of the 14-line cell; bit 5 of start hides it
  std::uint8_t end = 13;
  bool operator==(const CursorShape&) const = default;
  bool visible() const { return (start & 0x20) == 0; }
};

class TextConsole {
 public:
  static constexpr int Cols = 80;
  static constexpr int Rows = 25;

  TextConsole();

  // Window, 1-based screen positions; an invalid rectangle is ignored. The
  // cursor moves to the window's top-left corner.
  void window(int left, int top, int right, int bottom);
  int windowLeft() const { return left_; }
  int windowTop() const { return top_; }
  int windowRight() const { return right_; }
  int windowBottom() const { return bottom_; }
  // Sets the window's bounds as window() does but leaves the cursor where it
  // stands, even outside the new window (boxes and pop-ups put back the
  // window they found this way).
  void setWindowKeepCursor(int left, int top, int right, int bottom);

  // Cursor, 1-based and relative to the window; a position outside the
  // window is ignored.
  void gotoXY(int col, int row);
  int whereX() const;
  int whereY() const;

  void setTextAttr(std::uint8_t attr) { attr_ = attr; }
  std::uint8_t textAttr() const { return attr_; }
  void setTextColor(int colour);       // low four bits (and blink bit 7 from 16 up)
  void setTextBackground(int colour);  // bits 4..6

  // Writing through the window: wraps at its right edge and scrolls it.
  // BEL sounds the bell, BS moves left, LF moves down, CR to column 1.
  void write(std::string_view text);
  void writeLn(std::string_view text = {});
  void clrScr();  // clears the window in the current attribute, cursor to 1,1
  void clrEol();
  void insLine();
  void delLine();

  // Direct cell access, 1-based screen positions, no clipping to the window.
  Cell& cell(int col, int row) { return cells_[index(col, row)]; }
  const Cell& cell(int col, int row) const { return cells_[index(col, row)]; }
  const std::array<Cell, Cols * Rows>& cells() const { return cells_; }
  std::array<Cell, Cols * Rows>& cells() { return cells_; }

  void setCursorShape(CursorShape shape) { cursor_ = shape; }
  CursorShape cursorShape() const { return cursor_; }
  // The shape hideCursor put aside for showCursor; program-wide, it starts
  // as 0 (start 0, end 0) like the old run-time's variable.
  CursorShape savedCursorShape() const { return savedCursor_; }
  void setSavedCursorShape(CursorShape shape) { savedCursor_ = shape; }
  // Absolute screen position of the cursor, 1-based.
  int cursorColumn() const { return curCol_; }
  int cursorRow() const { return curRow_; }
  // Places the cursor at an absolute screen position, inside the window or
  // not; a position off the screen is ignored.
  void setCursorPosition(int col, int row);

  // Called when BEL is written; the host hooks its speaker here.
  void setBell(std::function<void()> bell) { bell_ = std::move(bell); }
  // While set, everything written goes to this sink instead of the cells
  // (the battle draws its text output on the graphics screen).
  void setOutputSink(std::function<void(std::string_view)> sink) { sink_ = std::move(sink); }
  bool hasOutputSink() const { return static_cast<bool>(sink_); }

 private:
  static int index(int col, int row) { return (row - 1) * Cols + (col - 1); }
  void putRaw(char c);
  void scrollUp();
  void lineFeed();
  void fillRow(int row, int fromCol, int toCol);

  std::array<Cell, Cols * Rows> cells_{};
  int left_ = 1, top_ = 1, right_ = Cols, bottom_ = Rows;
  int curCol_ = 1, curRow_ = 1;  // absolute screen position
  std::uint8_t attr_ = 0x07;
  CursorShape cursor_{};
  CursorShape savedCursor_{0, 0};
  std::function<void()> bell_;
  std::function<void(std::string_view)> sink_;
};

}  // namespace kelvors
