/*
 * Keeps the text screen as a flat array of cells and turns written characters into cell, cursor
 * and scroll changes. Without a sink, write() hands each character to putRaw(), which stores it or
 * obeys a control code, and goes through lineFeed() to scrollUp() when the window's bottom row is
 * passed. The cursor is held in absolute screen positions; gotoXY(), whereX() and whereY() convert
 * to and from window-relative ones. Blanked cells take the current attribute, so colours must be
 * set before clearing or scrolling.
 */
#include "platform/TextConsole.h"

#include <algorithm>

namespace kelvors {

TextConsole::TextConsole() = default;

void TextConsole::window(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > Cols || bottom > Rows || left > right || top > bottom) return;
  setWindowKeepCursor(left, top, right, bottom);
  curCol_ = left_;
  curRow_ = top_;
}

void TextConsole::setWindowKeepCursor(int left, int top, int right, int bottom) {
  if (left < 1 || top < 1 || right > Cols || bottom > Rows || left > right || top > bottom) return;
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
}

void TextConsole::setCursorPosition(int col, int row) {
  if (col < 1 || row < 1 || col > Cols || row > Rows) return;
  curCol_ = col;
  curRow_ = row;
}

void TextConsole::gotoXY(int col, int row) {
  // Out-of-window positions leave the cursor where it was; several screens
  // rely on text then simply following what was written before.
  if (col < 1 || row < 1 || col > right_ - left_ + 1 || row > bottom_ - top_ + 1) return;
  // Window column 1 is left_ itself, hence the minus 1: in a window starting at column 10, column
  // 3 is screen column 12.
  curCol_ = left_ + col - 1;
  curRow_ = top_ + row - 1;
}

int TextConsole::whereX() const { return curCol_ - left_ + 1; }
int TextConsole::whereY() const { return curRow_ - top_ + 1; }

void TextConsole::setTextColor(int colour) {
  // The mask 0x70 drops an old blink bit along with the old foreground. With attr_ 0x17, colour 20
  // gives 0x14, and then 0x94 because it is above 15.
  attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (colour & 0x0F));
  if (colour > 15) attr_ = static_cast<std::uint8_t>(attr_ | 0x80);
}

void TextConsole::setTextBackground(int colour) {
  attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((colour & 0x07) << 4));
}

void TextConsole::fillRow(int row, int fromCol, int toCol) {
  for (int c = fromCol; c <= toCol; ++c) cells_[index(c, row)] = Cell{' ', attr_};
}

void TextConsole::scrollUp() {
  // Going down from the top, each row is read before it is overwritten; insLine() runs upwards for
  // the same reason.
  for (int r = top_; r < bottom_; ++r) {
    std::copy_n(cells_.begin() + index(left_, r + 1), right_ - left_ + 1, cells_.begin() + index(left_, r));
  }
  fillRow(bottom_, left_, right_);
}

void TextConsole::lineFeed() {
  if (curRow_ < bottom_) {
    ++curRow_;
  } else {
    scrollUp();
  }
}

void TextConsole::putRaw(char c) {
  switch (static_cast<unsigned char>(c)) {
    case 7:
      if (bell_) bell_();
      return;
    case 8:
      if (curCol_ > left_) --curCol_;
      return;
    case 10:
      lineFeed();
      return;
    case 13:
      curCol_ = left_;
      return;
    default:
      break;
  }
  cells_[index(curCol_, curRow_)] = Cell{static_cast<std::uint8_t>(c), attr_};
  // The wrap comes at once, not with the next character, so filling the window's bottom right cell
  // scrolls it.
  if (curCol_ < right_) {
    ++curCol_;
  } else {
    curCol_ = left_;
    lineFeed();
  }
}

void TextConsole::write(std::string_view text) {
  if (sink_) {
    sink_(text);
    return;
  }
  for (char c : text) putRaw(c);
}

void TextConsole::writeLn(std::string_view text) {
  if (sink_) {
    // The sink gets the text and its line end in a single call.
    std::string line(text);
    line += "\r\n";
    sink_(line);
    return;
  }
  write(text);
  putRaw('\r');
  putRaw('\n');
}

void TextConsole::clrScr() {
  for (int r = top_; r <= bottom_; ++r) fillRow(r, left_, right_);
  curCol_ = left_;
  curRow_ = top_;
}

void TextConsole::clrEol() { fillRow(curRow_, curCol_, right_); }

void TextConsole::insLine() {
  const int width = right_ - left_ + 1;
  for (int r = bottom_; r > curRow_; --r) {
    std::copy_n(cells_.begin() + index(left_, r - 1), width, cells_.begin() + index(left_, r));
  }
  fillRow(curRow_, left_, right_);
}

void TextConsole::delLine() {
  const int width = right_ - left_ + 1;
  for (int r = curRow_; r < bottom_; ++r) {
    std::copy_n(cells_.begin() + index(left_, r + 1), width, cells_.begin() + index(left_, r));
  }
  fillRow(bottom_, left_, right_);
}

}  // namespace kelvors
