/*
 * Edits a robot's program in place, keeping the stored lines and the screen in step key by key.
 * The loop in run() passes each key to handleKey(), which sends extended keys on to
 * handleExtended() and ordinary characters to type(). The handlers change the roster's own strings
 * directly, so there is nothing to save or undo on leaving. Instead of repainting the page for
 * every key, they redraw one row or scroll the window, and so rely on the console's cursor row
 * matching the current line.
 */
#include "factory/ProgramEditor.h"

#include <algorithm>
#include <string>

#include "factory/NumberField.h"
#include "platform/Palette.h"
#include "platform/Platform.h"
#include "textui/KeyHelpers.h"
#include "ui/PopUp.h"

namespace kelvors {

namespace {

constexpr int BackspaceToneHz = 100;
constexpr int BackspaceToneMs = 100;
constexpr int TabWidth = 3;
// The cursor stops on the 40th character; there is no column 41, even when the line is full.
constexpr int MaxColumn = static_cast<int>(LineMax);

namespace altkey {
constexpr std::uint8_t E = 18;
constexpr std::uint8_t I = 23;
constexpr std::uint8_t D = 32;
constexpr std::uint8_t C = 46;
}  // namespace altkey

constexpr std::uint8_t Bell = 7;
constexpr std::uint8_t LineFeed = 10;
constexpr std::uint8_t CtrlZ = 26;

int lineLength(const std::string& line) { return static_cast<int>(line.size()); }

// Between keys line_ is 1..100 and column_ is 1..40, at most one past the end of the text, so
// column_ - 1 is a valid place to insert. The page's top line is not stored: it is line_ -
// whereY() + 1, so moving the cursor to another row without changing line_ breaks deleteLine().
class Editor {
 public:
  Editor(Game& g, int slot)
      : g_(g), con_(g.io.console), program_(g.state.roster[static_cast<std::size_t>(slot)].program) {}

  int run() {
    drawLineNumbers(g_, 1);
    showCursor(g_.io);
    con_.write(current());
    con_.gotoXY(1, con_.whereY());
    while (running_) {
      if (g_.io.keyboard.keyPressed()) handleKey(g_.io.keyboard.readKey());
      // Ends the Backspace beep, and any other tone left on.
      g_.io.speaker.noSound();
    }
    hideCursor(g_.io);
    return result_;
  }

 private:
  std::string& current() { return program_[static_cast<std::size_t>(line_)]; }

  void toColumn() { con_.gotoXY(column_, con_.whereY()); }

  // Shows the current line again from column 1 of its row. After a
  // character was removed a blank wipes the old last one; a full line needs
  // none, and writing into the window's last column would scroll it.
  void rewrite(bool removed) {
    con_.write("\r");
    con_.write(current());
    if (removed && lineLength(current()) < MaxColumn) con_.write(" ");
    toColumn();
  }

  // Keeps the column when moving to a shorter line from leaving a gap: from column 30 onto a line
  // of 12 characters it becomes 13.
  void limitColumn() { column_ = std::min(column_, lineLength(current()) + 1); }

  // After the current line moved down by one: onto the next row, scrolling
  // the area up by one when the cursor is on the bottom row.
  void stepDown() {
    if (con_.whereY() == PageRows) {
      con_.gotoXY(1, 1);
      con_.delLine();
      hideCursor(g_.io);
      drawLineNumbers(g_, line_ - (PageRows - 1));
      showCursor(g_.io);
      con_.gotoXY(1, PageRows - 1);
    }
    con_.gotoXY(1, con_.whereY() + 1);
  }

  void up() {
    if (line_ <= 1) return;
    --line_;
    limitColumn();
    if (con_.whereY() == 1) {
      // Opens an empty row at the top and pushes the others down; rewrite() below fills it.
      con_.insLine();
      hideCursor(g_.io);
      drawLineNumbers(g_, line_);
      showCursor(g_.io);
    } else {
      con_.gotoXY(1, con_.whereY() - 1);
    }
    rewrite(false);
  }

  void down() {
    if (line_ >= ProgramLines) return;
    ++line_;
    limitColumn();
    stepDown();
    rewrite(false);
  }

  void showPage(int top, int row) {
    drawLineNumbers(g_, top);
    showProgramPage(g_, program_, top);
    column_ = 1;
    con_.gotoXY(1, row);
  }

  void pageUp() {
    line_ = line_ > PageRows ? line_ - PageRows : 1;
    showPage(line_, 1);
  }

  void pageDown() {
    line_ += PageRows;
    if (line_ > LastPageTop) {
      line_ = ProgramLines;
      showPage(LastPageTop, PageRows);
    } else {
      showPage(line_, 1);
    }
  }

  void right() {
    // Moving past the end stores a blank, so the text grows with the cursor and type() never has
    // to fill a gap.
    if (lineLength(current()) < column_) current().push_back(' ');
    if (column_ < MaxColumn) ++column_;
    toColumn();
  }

  void deleteChar() {
    if (column_ <= lineLength(current())) current().erase(static_cast<std::size_t>(column_ - 1), 1);
    rewrite(true);
  }

  void insertLine() {
    con_.insLine();
    for (int i = ProgramLines; i > line_; --i)
      program_[static_cast<std::size_t>(i)] = program_[static_cast<std::size_t>(i - 1)];
    current().clear();
    column_ = 1;
    toColumn();
  }

  void deleteLine() {
    const int row = con_.whereY();
    con_.delLine();
    for (int i = line_; i < ProgramLines; ++i)
      program_[static_cast<std::size_t>(i)] = program_[static_cast<std::size_t>(i + 1)];
    program_[ProgramLines].clear();
    column_ = 1;
    // The line that has moved up into the bottom row.
    con_.gotoXY(1, PageRows);
    con_.write(program_[static_cast<std::size_t>(line_ + PageRows - row)]);
    con_.gotoXY(1, row);
  }

  void tab() {
    // Column 37 is the last that still has room, ending on 40. Text pushed beyond the 40th
    // character is cut off.
    if (column_ + TabWidth > MaxColumn) return;
    current().insert(static_cast<std::size_t>(column_ - 1), TabWidth, ' ');
    current() = clipText(current(), LineMax);
    rewrite(false);
    column_ += TabWidth;
    toColumn();
  }

  void backspace() {
    if (column_ == 1) {
      // The beep is heard whatever the sound setting says.
      g_.io.speaker.sound(BackspaceToneHz);
      g_.io.clock.delay(BackspaceToneMs);
      return;
    }
    --column_;
    // Column 1 has been ruled out and the column is at most one past the text, so this index is
    // always an existing character.
    const auto at = static_cast<std::size_t>(column_ - 1);
    if (g_.io.keyboard.insertMode()) {
      current().erase(at, 1);
    } else {
      current()[at] = ' ';
    }
    rewrite(true);
  }

  // Only moves to the start of the next line; the text is neither split nor changed.
  void enter() {
    if (line_ >= ProgramLines) return;
    ++line_;
    column_ = 1;
    stepDown();
    rewrite(false);
  }

  void type(std::uint8_t code) {
    const char c = static_cast<char>(code);
    const auto at = static_cast<std::size_t>(column_ - 1);
    // With "abc" and the cursor on column 2, typing X gives "aXbc" in insert mode and "aXc"
    // otherwise. At column 40 the cursor stays put, so each further character takes the place of
    // the 40th.
    if (g_.io.keyboard.insertMode()) {
      current().insert(at, 1, c);
      current() = clipText(current(), LineMax);
      rewrite(false);
    } else {
      con_.write(std::string_view(&c, 1));
      if (at < current().size()) {
        current()[at] = c;
      } else {
        current().push_back(c);
      }
    }
    if (column_ < MaxColumn) ++column_;
    toColumn();
  }

  void handleExtended(std::uint8_t scanCode) {
    switch (scanCode) {
      case scan::Up:
        up();
        break;
      case scan::Down:
        down();
        break;
      case scan::Left:
        if (column_ > 1) --column_;
        toColumn();
        break;
      case scan::Right:
        right();
        break;
      case scan::Home:
        column_ = 1;
        toColumn();
        break;
      case scan::End:
        column_ = std::min(lineLength(current()) + 1, MaxColumn);
        toColumn();
        break;
      case scan::PgUp:
        pageUp();
        break;
      case scan::PgDn:
        pageDown();
        break;
      case scan::Del:
        deleteChar();
        break;
      case scan::F1:
        popUp(g_, PopUpKind::EditorHelp, 19, 6, 61, 23);
        break;
      case scan::BackTab:
        // Tells the caller to return to the panel; Esc leaves the result at 0, which ends the edit
        // screen too.
        result_ = 1;
        running_ = false;
        break;
      case altkey::C:
        current().clear();
        column_ = 1;
        toColumn();
        con_.clrEol();
        break;
      case altkey::E:
        // Keeps what lies left of the cursor: at column 5, the first four characters.
        current() = current().substr(0, std::min(current().size(), static_cast<std::size_t>(column_ - 1)));
        con_.clrEol();
        break;
      case altkey::I:
        insertLine();
        break;
      case altkey::D:
        deleteLine();
        break;
      default:
        break;
    }
  }

  void handleKey(std::uint8_t code) {
    switch (code) {
      case 0:
        // A zero byte announces an extended key, whose scan code is the next byte and must be read
        // now, or it would be taken for a typed character.
        handleExtended(g_.io.keyboard.readKey());
        break;
      case Bell:
      case LineFeed:
      // These codes are dropped here, since the default branch would store them in the program
      // line.
      case CtrlZ:
        break;
      case key::Tab:
        tab();
        break;
      case key::Backspace:
        backspace();
        break;
      case key::Enter:
        enter();
        break;
      case key::Esc:
        running_ = false;
        break;
      default:
        type(code);
        break;
    }
  }

  Game& g_;
  TextConsole& con_;
  Program& program_;
  int line_ = 1;
  int column_ = 1;
  int result_ = 0;
  bool running_ = true;
};

}  // namespace

int editProgram(Game& g, int slot) { return Editor(g, slot).run(); }

void drawLineNumbers(Game& g, int first) {
  TextConsole& con = g.io.console;
  // Window edges and cursor are saved first because the numbers are written through a temporary
  // window of their own.
  const int left = con.windowLeft(), top = con.windowTop(), right = con.windowRight(), bottom = con.windowBottom();
  const int col = con.cursorColumn(), row = con.cursorRow();
  const std::uint8_t attr = con.textAttr();

  // Four columns for numbers of three characters, so writing one never reaches the window's last
  // column.
  con.window(left - 4, top, left - 1, bottom);
  con.setTextColor(colour::Yellow);
  for (int i = 0; i <= bottom - top; ++i) {
    // Each number is written on its own row: a line break after the last
    // one would scroll the narrow window.
    con.gotoXY(1, i + 1);
    con.write(rightAligned(first + i));
  }

  con.setWindowKeepCursor(left, top, right, bottom);
  con.setCursorPosition(col, row);
  con.setTextAttr(attr);
}

// `first` must be 1..86: the loop reads up to first + 14, and 87 would already reach past
// program[100].
void showProgramPage(Game& g, const Program& program, int first) {
  TextConsole& con = g.io.console;
  con.clrScr();
  for (int i = 0; i < PageRows; ++i) {
    const std::string& text = program[static_cast<std::size_t>(first + i)];
    // No line break after the last row, so the window does not scroll.
    if (i < PageRows - 1) {
      con.writeLn(text);
    } else {
      con.write(text);
    }
  }
}

}  // namespace kelvors
