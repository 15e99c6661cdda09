/*
 * Drives the program editor with queued keys and checks the program text, the cursor, the visible
 * page and the return value. EditorTest sets up the window and the first page as editProgram needs
 * them, and a table of cases runs through the one test EditorKeys. Each case fills robot 1's
 * program first, then queues its keys, then edits, because the page is painted from the program
 * and the editor reads its keys from the queue. Separate tests cover leaving, the beep, the help
 * window and the line numbers, which stand outside the text window.
 */
#include "factory/ProgramEditor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "WorkshopFixture.h"

namespace kelvors {
namespace {

using testing::give;
using testing::Keys;
using testing::number3;
using testing::Workshop;
using namespace testing::caseKeys;
using namespace testing::altKeys;

// The editor as the edit screen hands it over: the memory area is the text
// window and shows lines 1 to 15, the cursor at its top-left corner.
struct EditorTest : Workshop {
  EditorTest() { robot(1).inUse = 1; }
  // The order counts: the page is shown in the window just set, and the cursor is put in its
  // corner last, since editing starts where the cursor stands. Returns what editProgram returns: 0
  // after Esc, 1 after BackTab.
  int edit() {
    f.console.window(39, 9, 79, 23);
    showProgramPage(game, robot(1).program, 1);
    f.console.gotoXY(1, 1);
    return editProgram(game, 1);
  }
  // Lines go by their number, 1 to 100, with no shift to a zero-based index.
  const std::string& line(int n) { return robot(1).program[static_cast<std::size_t>(n)]; }

  // The area shows lines top .. top + 14, each with its number beside it.
  void expectPage(int top) {
    for (int row = 1; row <= PageRows; ++row) {
      std::string shown = line(top + row - 1);
      // The area is 41 columns wide, screen columns 39 to 79, one more than the longest line.
      // Padding to the full width makes the check fail if remains of an earlier, longer text are
      // still on screen.
      shown.resize(41, ' ');
      EXPECT_EQ(f.text(row + 8, 39, 79), shown) << "row " << row;
      EXPECT_EQ(f.text(row + 8, 35, 37), number3(top + row - 1)) << "row " << row;
      // The mask keeps the foreground colour only, so the background is not checked here.
      EXPECT_EQ(f.console.cell(35, row + 8).attr & 0x0F, 14) << "numbers in yellow";
    }
  }
};

struct EditorCase {
  const char* what;
  std::map<int, std::string> program;
  Keys keys;                            // Esc is added at the end
  std::map<int, std::string> expected;  // lines that must read so afterwards
  int col, row, top;                    // cursor in the area, first line shown
};

class EditorKeys : public ::testing::TestWithParam<EditorCase> {};

// Compares the screen with the program as it stands after editing, so a change that reaches the
// text but not the display, or the other way round, fails even for lines the case does not list.
TEST_P(EditorKeys, KeepLinesCursorAndPageInStep) {
  const EditorCase& c = GetParam();
  EditorTest t;
  for (const auto& [n, text] : c.program) t.robot(1).program[static_cast<std::size_t>(n)] = text;
  give(t.f, c.keys);
  give(t.f, {Esc});

  EXPECT_EQ(t.edit(), 0);

  for (const auto& [n, text] : c.expected) EXPECT_EQ(t.line(n), text) << "line " << n;
  EXPECT_EQ(t.f.console.whereX(), c.col);
  EXPECT_EQ(t.f.console.whereY(), c.row);
  t.expectPage(c.top);
  // The editor has taken its keys up to and including Esc, so none is left over for the screen
  // that called it.
  EXPECT_TRUE(t.f.keyboard.idle());
  // Holds for all hundred lines and not just those on the page: no key may leave a line longer
  // than LineMax.
  for (int n = 1; n <= ProgramLines; ++n) EXPECT_LE(t.line(n).size(), LineMax) << "line " << n;
}

// A line filled to the limit, for the cases where typing, Tab or Insert must push characters out
// at the end.
const std::string Forty(40, 'x');

Keys times(int n, int key) { return Keys(static_cast<std::size_t>(n), key); }
// Works on its own copy of the first list, so the result is that list followed by more and neither
// argument changes.
Keys then(Keys keys, const Keys& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EditorKeys,
    ::testing::Values(
        EditorCase{"typing overwrites and moves on", {{1, "MOVE"}}, {'F', 'I'}, {{1, "FIVE"}}, 3, 1, 1},
        EditorCase{"typing past the end lengthens the line", {{1, "GO"}}, {End, 'D', 'O'}, {{1, "GODO"}}, 5, 1, 1},
        EditorCase{"Insert on: typing inserts", {{1, "MVE"}}, {Ins, Right, 'O'}, {{1, "MOVE"}}, 3, 1, 1},
        EditorCase{"Insert toggles back to overwrite", {{1, "MVE"}}, {Ins, Ins, Right, 'O'}, {{1, "MOE"}}, 3, 1, 1},
        EditorCase{"lower case is kept as typed", {}, {'t', 'u', 'r', 'N'}, {{1, "turN"}}, 5, 1, 1},
        EditorCase{"Down from row 15 scrolls by one line",
                   {{16, "SIXTEEN"}, {1, "ONE"}},
                   Keys(15, Down),
                   {{16, "SIXTEEN"}},
                   1,
                   15,
                   2},
        EditorCase{"Up on row 1 scrolls back", {}, then(times(15, Down), times(15, Up)), {}, 1, 1, 1},
        EditorCase{"Enter on row 15 scrolls like Down and changes no line",
                   {{15, "FIRE"}, {16, "MOVE"}},
                   then(times(14, Down), {End, Left, Left, Enter}),
                   {{15, "FIRE"}, {16, "MOVE"}},
                   1,
                   15,
                   2},
        EditorCase{"Enter in the middle of a line splits nothing",
                   {{1, "MOVE"}, {2, "TURN"}},
                   {Right, Right, Enter},
                   {{1, "MOVE"}, {2, "TURN"}},
                   1,
                   2,
                   1},
        EditorCase{
            "Up to a shorter line pulls the column back", {{1, "GO"}, {2, "BACKUP"}}, {Down, End, Up}, {}, 3, 1, 1},
        EditorCase{"Up on line 1 and Left on column 1 do nothing", {{1, "A"}}, {Up, Left}, {{1, "A"}}, 1, 1, 1},
        EditorCase{"PgDn from line 1 shows 16 to 30", {{16, "X"}}, {Right, PgDn}, {}, 1, 1, 16},
        EditorCase{"PgDn from line 80 shows 86 to 100 on line 100",
                   {},
                   {PgDn, PgDn, PgDn, PgDn, PgDn, Down, Down, Down, Down, PgDn},
                   {},
                   1,
                   15,
                   86},
        EditorCase{
            "PgDn on the last page stays on line 100", {}, {PgDn, PgDn, PgDn, PgDn, PgDn, PgDn, PgDn}, {}, 1, 15, 86},
        EditorCase{"PgUp from line 10 shows 1 to 15",
                   {},
                   {Down, Down, Down, Down, Down, Down, Down, Down, Down, PgUp},
                   {},
                   1,
                   1,
                   1},
        EditorCase{
            "PgUp from line 20 starts the page on line 5", {}, {PgDn, Down, Down, Down, Down, PgUp}, {}, 1, 1, 5},
        EditorCase{"after PgDn a typed letter goes to column 1 of line 16",
                   {{1, "MOVE"}, {16, "XYZ"}},
                   {End, PgDn, 'A'},
                   {{16, "AYZ"}, {1, "MOVE"}},
                   2,
                   1,
                   16},
        EditorCase{"after PgUp a typed letter goes to column 1",
                   {{5, "FIRE"}},
                   {PgDn, Down, Down, Down, Down, End, PgUp, 'H'},
                   {{5, "HIRE"}},
                   2,
                   1,
                   5},
        EditorCase{"End on a 40-character line stands on column 40; typing replaces the last",
                   {{1, Forty}},
                   {End, 'Z', 'Y'},
                   {{1, std::string(39, 'x') + "Y"}},
                   40,
                   1,
                   1},
        EditorCase{"Insert on at column 40 pushes the old last character out",
                   {{1, std::string(39, 'x') + "E"}},
                   {Ins, End, 'Z'},
                   {{1, std::string(39, 'x') + "Z"}},
                   40,
                   1,
                   1},
        EditorCase{"Insert on in a full line cuts it at 40",
                   {{1, Forty}},
                   {Ins, 'A'},
                   {{1, "A" + std::string(39, 'x')}},
                   2,
                   1,
                   1},
        EditorCase{"Right past the end pads with blanks", {}, {Right, Right, Right}, {{1, "   "}}, 4, 1, 1},
        EditorCase{"Right stops at column 40", {{1, Forty}}, {End, Right, Right}, {{1, Forty}}, 40, 1, 1},
        EditorCase{"Home goes to column 1", {{1, "MOVE"}}, {End, Home}, {}, 1, 1, 1},
        EditorCase{"Tab on column 37 inserts three blanks",
                   {{1, std::string(36, 'a')}},
                   {End, Tab},
                   {{1, std::string(36, 'a') + "   "}},
                   40,
                   1,
                   1},
        EditorCase{"Tab on column 38 does nothing",
                   {{1, std::string(37, 'a')}},
                   {End, Tab},
                   {{1, std::string(37, 'a')}},
                   38,
                   1,
                   1},
        EditorCase{"Tab in a long line cuts it at 40",
                   {{1, "IF A = 1" + std::string(31, '.')}},
                   {Tab},
                   {{1, "   IF A = 1" + std::string(29, '.')}},
                   4,
                   1,
                   1},
        EditorCase{
            "Backspace, insert off, on MOVE at E", {{1, "MOVE"}}, {End, Left, Backspace}, {{1, "MO E"}}, 3, 1, 1},
        EditorCase{
            "Backspace, insert on, on MOVE at E", {{1, "MOVE"}}, {Ins, End, Left, Backspace}, {{1, "MOE"}}, 3, 1, 1},
        EditorCase{"Backspace on a full bottom line leaves the page where it is",
                   {{15, Forty}, {16, "SIXTEEN"}},
                   then(times(14, Down), {End, Backspace}),
                   {{15, std::string(38, 'x') + " x"}},
                   39,
                   15,
                   1},
        EditorCase{"Del removes the character under the cursor", {{1, "MOOVE"}}, {Right, Del}, {{1, "MOVE"}}, 2, 1, 1},
        EditorCase{"Del past the end does nothing", {{1, "GO"}}, {End, Del}, {{1, "GO"}}, 3, 1, 1},
        EditorCase{"Alt-C clears the line", {{1, "MOVE"}}, {End, AltC}, {{1, ""}}, 1, 1, 1},
        EditorCase{"Alt-E erases to the end of the line", {{1, "MOVE 3"}}, {Right, Right, AltE}, {{1, "MO"}}, 3, 1, 1},
        EditorCase{"Alt-I inserts an empty line and loses line 100",
                   {{1, "ONE"}, {2, "TWO"}, {100, "HUNDRED"}},
                   {Right, AltI},
                   {{1, ""}, {2, "ONE"}, {3, "TWO"}, {100, ""}},
                   1,
                   1,
                   1},
        EditorCase{"Alt-I on line 100 empties line 100",
                   {{99, "NINETY9"}, {100, "HUNDRED"}},
                   {PgDn, PgDn, PgDn, PgDn, PgDn, PgDn, AltI},
                   {{99, "NINETY9"}, {100, ""}},
                   1,
                   15,
                   86},
        EditorCase{"Alt-D on line 1 of a 3-line program moves lines 2 and 3 up",
                   {{1, "ONE"}, {2, "TWO"}, {3, "THREE"}},
                   {End, AltD},
                   {{1, "TWO"}, {2, "THREE"}, {3, ""}},
                   1,
                   1,
                   1},
        EditorCase{"Alt-D brings the line below the page into the bottom row",
                   {{3, "GONE"}, {16, "SIXTEEN"}, {100, "HUNDRED"}},
                   {Down, Down, AltD},
                   {{3, ""}, {15, "SIXTEEN"}, {99, "HUNDRED"}, {100, ""}},
                   1,
                   3,
                   1},
        EditorCase{"Alt-D on line 100 empties line 100",
                   {{99, "NINETY9"}, {100, "HUNDRED"}},
                   {PgDn, PgDn, PgDn, PgDn, PgDn, PgDn, AltD},
                   {{99, "NINETY9"}, {100, ""}},
                   1,
                   15,
                   86},
        EditorCase{"Down and Enter on line 100 do nothing",
                   {{100, "LAST"}},
                   {PgDn, PgDn, PgDn, PgDn, PgDn, PgDn, End, Down, Enter},
                   {{100, "LAST"}},
                   5,
                   15,
                   86},
        EditorCase{"bell, line feed and Ctrl-Z are ignored; other control codes are typed",
                   {},
                   {7, 10, 26, 1},
                   {{1, "\x01"}},
                   2,
                   1,
                   1},
        EditorCase{
            "unknown extended keys do nothing", {{1, "GO"}}, {F2, -scan::F10, -scan::AltT}, {{1, "GO"}}, 1, 1, 1}));

// The return value tells the caller which key ended the editing. Both ways out keep the typed
// text, as edits go straight into the robot's program, and both hide the cursor.
TEST(ProgramEditor, BackTabReturnsOneAndEscZeroKeepingTheEdits) {
  EditorTest t;
  give(t.f, {'F', 'I', 'R', 'E', BackTab});
  EXPECT_EQ(t.edit(), 1);
  EXPECT_EQ(t.line(1), "FIRE");
  EXPECT_FALSE(t.f.console.cursorShape().visible());

  t.f.console.gotoXY(1, 1);
  give(t.f, {Down, 'M', Esc});
  EXPECT_EQ(t.edit(), 0);
  EXPECT_EQ(t.line(1), "FIRE");
  EXPECT_EQ(t.line(2), "M");
  EXPECT_FALSE(t.f.console.cursorShape().visible());
}

TEST(ProgramEditor, StartsOnLineOneWithTheCursorShown) {
  EditorTest t;
  t.robot(1).program[1] = "MOVE";
  // No key is queued, so the run stops at the editor's first wait and the screen can be examined
  // in the middle of editing.
  t.runUntilWaiting([&] { t.edit(); });
  EXPECT_TRUE(t.f.console.cursorShape().visible());
  // These are screen positions: column 39, row 9 is the window's cell 1, 1.
  EXPECT_EQ(t.f.console.cursorColumn(), 39);
  EXPECT_EQ(t.f.console.cursorRow(), 9);
  t.expectPage(1);
}

// The sound setting does not mute this beep. It holds the editor up for exactly 100 ms on the
// test's clock, and the line stays as it was.
TEST(ProgramEditor, BackspaceOnColumnOneBeepsEvenWithSoundOff) {
  EditorTest t;
  t.f.state->settings.soundOn = false;
  t.robot(1).program[1] = "GO";
  const auto before = t.f.clock.elapsedMs();
  give(t.f, {Backspace, Esc});
  t.edit();
  EXPECT_EQ(t.speaker.events, (std::vector<int>{100, 0}));
  EXPECT_EQ(t.f.clock.elapsedMs() - before, 100u);
  EXPECT_EQ(t.line(1), "GO");
}

// Looks at the help window in two runs: the first stops while the help is open, the second closes
// it and goes on typing in a fresh workshop.
TEST(ProgramEditor, HelpWindowComesAndGoesWithoutItsKeyReachingTheLine) {
  EditorTest t;
  t.robot(1).program[1] = "MOVE";
  // Nothing follows F1, so the wait that ends this run is the help window's own.
  give(t.f, {Right, F1});
  t.runUntilWaiting([&] { t.edit(); });
  EXPECT_TRUE(t.screenShows("Alt-I   inserts a line"));
  EXPECT_FALSE(t.f.console.cursorShape().visible()) << "hidden while the help waits";

  EditorTest u;
  u.robot(1).program[1] = "MOVE";
  // Right puts the cursor on the O. X only closes the help, then Z overwrites the O and gives
  // MZVE; had X reached the line as well, it would read MXZE.
  give(u.f, {Right, F1, 'X', 'Z', Esc});
  u.edit();
  EXPECT_EQ(u.line(1), "MZVE") << "the X that closed the help is dropped";
  u.expectPage(1);
  EXPECT_FALSE(u.screenShows("Help:"));
  EXPECT_EQ(u.f.console.cell(19, 6).ch, 0xC4) << "the roster box is back under the help's corner";
}

// The numbers stand in columns 35 to 37, left of the text window, so drawing them must not leave
// the caller's window, cursor or colour changed.
TEST(DrawLineNumbers, WritesFifteenYellowNumbersAndLeavesWindowCursorAndAttribute) {
  Workshop w;
  TextConsole& con = w.f.console;
  con.window(39, 9, 79, 23);
  con.setTextAttr(0x17);
  // A position away from the corner, so that a cursor merely reset to 1, 1 would be noticed.
  con.gotoXY(7, 4);
  // 86 is the highest top line: 86 + 14 = 100, which also tries a number that fills all three
  // columns.
  drawLineNumbers(w.game, 86);
  for (int i = 0; i < PageRows; ++i) {
    EXPECT_EQ(w.f.text(9 + i, 35, 37), number3(86 + i));
    // Only the foreground changes, from 7 to 14 (hex E); the background 1 of the caller's
    // attribute 0x17 is kept.
    EXPECT_EQ(con.cell(36, 9 + i).attr, 0x1E);
  }
  EXPECT_EQ(w.f.text(23, 35, 37), "100");
  EXPECT_EQ(con.windowLeft(), 39);
  EXPECT_EQ(con.windowBottom(), 23);
  EXPECT_EQ(con.whereX(), 7);
  EXPECT_EQ(con.whereY(), 4);
  EXPECT_EQ(con.textAttr(), 0x17);
  EXPECT_EQ(con.cell(38, 9).ch, w.f.console.cell(38, 10).ch) << "the column right of the numbers is untouched";
}

}  // namespace
}  // namespace kelvors
