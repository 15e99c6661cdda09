/*
 * Tests the help windows in two ways. The first opens each kind through popUp over a patterned
 * screen, closes it with one key and checks that screen, window, cursor and colour are back and
 * whether the key is still waiting. The second writes each help text into a bare window with
 * writeHelpText and compares it row by row, which popUp would not allow because it clears its
 * window away on return. The row counts matter as much as the words, since the texts have to fit
 * the windows that popUp opens for them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrontendFixture.h"
#include "textui/KeyHelpers.h"
#include "textui/TextWindow.h"
#include "ui/HelpTexts.h"
#include "ui/PopUp.h"

namespace kelvors {
namespace {

using testing::Frontend;

std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  // A blank row gives an empty string. Without this return, substr would be called with npos and
  // throw. For "  ab " the first letter is at 2 and the last at 3, so two characters are taken.
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// A busy screen: every cell different, so that any cell not put back shows.
void fillScreen(TextConsole& con) {
  // The letter moves on by one per column and per row, and the attribute is the row number. Cell
  // (1,1) is 'C' with attribute 1 and (1,2) is 'D' with attribute 2, so text put back one row or
  // column off does not match.
  for (int row = 1; row <= TextConsole::Rows; ++row) {
    for (int col = 1; col <= TextConsole::Cols; ++col) {
      con.cell(col, row) = Cell{static_cast<std::uint8_t>('A' + (col + row) % 26), static_cast<std::uint8_t>(row)};
    }
  }
}

struct HelpCase {
  PopUpKind kind;
  int x1, y1, x2, y2;
  // True when the closing key must still be waiting in the keyboard after popUp returns, so that
  // the screen underneath can act on it.
  bool keyStays;
};

class HelpPopUp : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HelpPopUp, PutsBackScreenWindowCursorAndAttribute) {
  const HelpCase& c = GetParam();
  Frontend f;
  fillScreen(f.console);
  // Window, cursor and colour get values that the help window, at 19,6 to 61,23 or smaller, does
  // not share, so anything popUp forgets to restore shows up below.
  f.console.window(10, 3, 70, 20);
  f.console.gotoXY(7, 5);
  f.console.setTextAttr(0x5A);
  f.console.setCursorShape(CursorShape{});
  const auto before = f.console.cells();

  // One key is enough to close each kind of help. It is also the key whose fate is checked at the
  // end.
  f.keyboard.later("q");
  popUp(f.game, c.kind, c.x1, c.y1, c.x2, c.y2);

  EXPECT_TRUE(f.console.cells() == before);
  EXPECT_EQ(f.console.windowLeft(), 10);
  EXPECT_EQ(f.console.windowTop(), 3);
  EXPECT_EQ(f.console.windowRight(), 70);
  EXPECT_EQ(f.console.windowBottom(), 20);
  EXPECT_EQ(f.console.whereX(), 7);
  EXPECT_EQ(f.console.whereY(), 5);
  EXPECT_EQ(f.console.textAttr(), 0x5A);
  EXPECT_TRUE(f.console.cursorShape().visible());
  // The key that closed the help is left for the screen underneath, except
  // in the editor's help.
  EXPECT_EQ(f.keyboard.keyPressed(), c.keyStays);
}

// Taking one cell of frame off each side leaves rows 7 to 21 for the menu help and 7 to 22 for the
// others: 15 and 16 rows, the same heights that the text tests below use for the two longest
// texts.
INSTANTIATE_TEST_SUITE_P(Kinds, HelpPopUp,
                         ::testing::Values(HelpCase{PopUpKind::MenuHelp, 19, 6, 61, 22, true},
                                           HelpCase{PopUpKind::PartsHelp, 19, 6, 61, 23, true},
                                           HelpCase{PopUpKind::EditorHelp, 19, 6, 61, 23, false},
                                           HelpCase{PopUpKind::OptionsHelp, 19, 6, 61, 23, true}));

// The rows of a help window as the player sees them, blanks trimmed.
std::vector<std::string> helpRows(const HelpText& help, int rows) {
  Frontend f;
  // The top row is 7, so the bottom is 6 + rows: 15 rows end at row 21. Columns 20 to 60 match the
  // inside of the real help windows, which keeps line lengths realistic.
  f.console.window(20, 7, 60, 6 + rows);
  writeHelpText(f.console, help);
  std::vector<std::string> out;
  // Blank rows are kept as empty strings, so a text that slips by one row fails. Trimming hides
  // how far a line is indented, so tests that care about that must read the console themselves.
  for (int row = 7; row < 7 + rows; ++row) out.push_back(trimmed(f.text(row, 20, 60)));
  return out;
}

TEST(HelpTexts, MenuHelp) {
  const std::vector<std::string> expected{"Help:",
                                          "",
                                          "Esc to exit areas.",
                                          "",
                                          "Use the \x18/\x19 keys or",
                                          "these letters:",
                                          "\"E\", \"L\", \"M\", \"C\", \"R\", \"S\" or \"O\".",
                                          "to select an choice.",
                                          "",
                                          "Take note:",
                                          "Cancel does not delete the",
                                          "Kelvor from disk but instead",
                                          "cancels the Kelvor from the",
                                          "playing field.",
                                          ""};
  EXPECT_EQ(helpRows(menuHelpText(), 15), expected);
}

TEST(HelpTexts, PartsHelpFillsItsWindowWithoutScrolling) {
  // All 16 rows are used and none is blank at the end. Had the last line scrolled the window,
  // "Help:" would be gone from the top. The two literals of the fourth row join into one string,
  // with no blank between the arrow and "keys".
  const std::vector<std::string> expected{"Help:",
                                          "Use the \x18/\x19 arrow keys to",
                                          "move the bar up & down.",
                                          "Use the \x1B/\x1A"
                                          "keys to",
                                          "decrease/increase the item.",
                                          "",
                                          "Press ENTER on \"Done\" when finished.",
                                          "",
                                          "Notes:",
                                          "Armor: Kelvor's defensive value",
                                          "Firepower: Kelvor's offensive value",
                                          "Max Cream: Starting # of shaving creams",
                                          "Max Energy: Kelvor's starting energy",
                                          "Max Memory: Max # of lines the memory",
                                          "Max Rockets: Starting # of rockets",
                                          "Rocket Range: Distance rockets travel"};
  EXPECT_EQ(helpRows(partsHelpText(), 16), expected);

  // The notes are written from the window's first column.
  Frontend f;
  // Read again without trimming, as helpRows would hide leading blanks. The first note, "Armor",
  // is the tenth line and so stands on row 7 + 9 = 16; the last is the sixteenth, on row 22.
  f.console.window(20, 7, 60, 22);
  writeHelpText(f.console, partsHelpText());
  EXPECT_EQ(f.text(16, 20, 30), "Armor: Kelv");
  EXPECT_EQ(f.text(22, 20, 32), "Rocket Range:");
}

TEST(HelpTexts, EditorHelpKeepsItsSpacing) {
  // Only the ends of a row are trimmed, so the two blanks after "Ctrl-Tab" and the three after
  // "Alt-C" are part of the comparison.
  const std::vector<std::string> expected{"Help:",
                                          "",
                                          "Ctrl-Tab  changes windows",
                                          "Alt-C   clears a line",
                                          "Alt-D   deletes a line",
                                          "Alt-E   erase to end of line",
                                          "Alt-I   inserts a line",
                                          ""};
  EXPECT_EQ(helpRows(editorHelpText(), 8), expected);
}

TEST(HelpTexts, OptionsHelp) {
  // The three empty strings in the middle are real rows between the two notes; dropping one would
  // move the Trace note up and fail the test.
  const std::vector<std::string> expected{"Help:",
                                          "",
                                          "Maximum Barriers are the",
                                          "number of tables, signs,",
                                          "computers, and etc. on",
                                          "battle field.",
                                          "",
                                          "",
                                          "",
                                          "Trace is an editing function",
                                          "of Kelvors.",
                                          ""};
  EXPECT_EQ(helpRows(optionsHelpText(), 12), expected);
}

}  // namespace
}  // namespace kelvors
