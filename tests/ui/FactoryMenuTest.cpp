/*
 * Tests the factory's main menu and the screen it stands on. The key cases draw the factory
 * screen, open the menu over it with popUp and check two things together: the code of the chosen
 * item, and that cells, cursor, colour and window are as they were before. Another test calls
 * factoryMenu directly in a window of its own, so that the drawn items and the bar are still there
 * to read. The last two cover the frame, the roster strip and the work window that
 * drawFactoryScreen sets up, and a redraw of the strip alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrontendFixture.h"
#include "textui/TextWindow.h"
#include "ui/FactoryMenu.h"
#include "ui/FactoryScreen.h"
#include "ui/PopUp.h"

namespace kelvors {
namespace {

using testing::Frontend;

using testing::give;
using testing::Keys;
using namespace testing::caseKeys;

struct MenuCase {
  const char* what;
  Keys keys;
  int selected;
  int code;  // only when selected
};

class FactoryMenuChoice : public ::testing::TestWithParam<MenuCase> {};

TEST_P(FactoryMenuChoice, EndsWithTheRightCodeAndPutsTheScreenBack) {
  const MenuCase& c = GetParam();
  SCOPED_TRACE(c.what);
  Frontend f;
  drawFactoryScreen(f.game);
  // drawFactoryScreen leaves the attribute at 0x07. A different colour and a moved cursor make
  // sure that the checks below see values put back by popUp, not ones that a fresh screen would
  // have anyway.
  f.console.setTextAttr(0x17);
  f.console.gotoXY(5, 4);
  // Cells and cursor position have to be saved before popUp runs, as they are what the screen is
  // compared with afterwards.
  const auto before = f.console.cells();
  const int col = f.console.cursorColumn(), row = f.console.cursorRow();

  give(f, c.keys);
  MenuState menu;
  popUp(f.game, menu, PopUpKind::FactoryMenu, 28, 6, 50, 23);

  EXPECT_EQ(menu.menuSelected, c.selected);
  // After Esc or x there is no choice, and the 0 in those cases is a filler that must not be
  // compared.
  if (c.selected == 1) {
    EXPECT_EQ(menu.menuCode(), c.code);
  }
  EXPECT_TRUE(f.keyboard.idle()) << "every key is read by the menu";
  EXPECT_TRUE(f.console.cells() == before) << "the cells under the menu come back";
  EXPECT_EQ(f.console.cursorColumn(), col);
  EXPECT_EQ(f.console.cursorRow(), row);
  EXPECT_EQ(f.console.textAttr(), 0x17);
  EXPECT_EQ(f.console.windowLeft(), WorkLeft);
  EXPECT_EQ(f.console.windowTop(), WorkTop);
  EXPECT_EQ(f.console.windowRight(), WorkRight);
  EXPECT_EQ(f.console.windowBottom(), WorkBottom);
}

// The items run Edit, Load, Make, Cancel, Rename, Save, Battle Options. With seven of them, seven
// Downs lead back to Edit. The key that closes the F1 help is not used up by it: in {F1, Esc} the
// single Esc closes the help and then ends the menu, and in {F1, Down, Enter} the Down also moves
// the bar from Edit to Load.
INSTANTIATE_TEST_SUITE_P(
    Keys, FactoryMenuChoice,
    ::testing::Values(MenuCase{"Enter on the first item", {Enter}, 1, menucode::Edit},
                      MenuCase{"lower-case hot letter chooses at once", {'m'}, 1, menucode::Make},
                      MenuCase{"upper-case hot letter", {'M'}, 1, menucode::Make},
                      MenuCase{"every hot letter", {'l'}, 1, menucode::Load}, MenuCase{"c", {'c'}, 1, menucode::Cancel},
                      MenuCase{"r", {'R'}, 1, menucode::Rename}, MenuCase{"s", {'s'}, 1, menucode::Save},
                      MenuCase{"o", {'O'}, 1, menucode::BattleOptions}, MenuCase{"e", {'e'}, 1, menucode::Edit},
                      MenuCase{"Up from the first item wraps to the last", {Up, Enter}, 1, menucode::BattleOptions},
                      MenuCase{"Left moves like Up", {Left, Enter}, 1, menucode::BattleOptions},
                      MenuCase{"Right moves like Down", {Right, Enter}, 1, menucode::Load},
                      MenuCase{"Down from the last item wraps to the first",
                               {Down, Down, Down, Down, Down, Down, Down, Enter},
                               1,
                               menucode::Edit},
                      MenuCase{"unknown keys are read and ignored", {'z', F2, '1', Down, Enter}, 1, menucode::Load},
                      MenuCase{"Esc leaves without a choice", {Down, Esc}, 0, 0}, MenuCase{"x leaves", {'x'}, 0, 0},
                      MenuCase{"X leaves", {'X'}, 0, 0},
                      MenuCase{"F1 then Esc: the help closes and the menu ends", {F1, Esc}, 0, 0},
                      MenuCase{"F1 then a hot letter: the help closes and it chooses", {F1, 's'}, 1, menucode::Save},
                      MenuCase{"F1 then Down moves the bar", {F1, Down, Enter}, 1, menucode::Load}));

TEST(FactoryMenu, ItemsStandOnTheirCodeRowsAndTheBarMarksTheChoice) {
  Frontend f;
  // The inside of the frame 28,6 to 50,23 that the key cases pass to popUp.
  f.console.window(29, 7, 49, 22);
  // Two Downs and an Up take the bar from row 9 to 13 and back to 11, so the colour check also
  // proves that it was wiped from the rows it passed over.
  give(f, {Down, Down, Up, Enter});
  MenuState menu;
  factoryMenu(f.game, menu);

  EXPECT_EQ(f.text(7, 29, 49), "      Select:        ");
  EXPECT_EQ(f.text(9, 29, 49), "   Edit a Kelvor     ");
  EXPECT_EQ(f.text(11, 29, 49), "   Load a Kelvor     ");
  EXPECT_EQ(f.text(13, 29, 49), " Make a New Kelvor   ");
  EXPECT_EQ(f.text(15, 29, 49), "  Cancel a Kelvor    ");
  EXPECT_EQ(f.text(17, 29, 49), "  Rename a Kelvor    ");
  EXPECT_EQ(f.text(19, 29, 49), "   Save a Kelvor     ");
  EXPECT_EQ(f.text(21, 29, 49), "  Battle Options     ");

  // The bar is the attribute of columns 30..47 of the chosen row only.
  for (int row = 9; row <= 21; row += 2) {
    for (int col = 29; col <= 48; ++col) {
      const bool bar = row == 11 && col >= 30 && col <= 47;
      EXPECT_EQ(f.console.cell(col, row).attr, bar ? 0x4F : 0x07) << "column " << col << " row " << row;
    }
  }
}

TEST(FactoryScreen, DrawsFrameAndRosterStripAndLeavesTheWorkWindow) {
  Frontend f;
  // Slots count from 0 and labels from 1: roster[0] is "Kelvor #1" and roster[2] is "Kelvor #3".
  f.state->roster[0].inUse = 1;
  f.state->roster[0].name = "Computer";
  f.state->roster[2].inUse = 1;
  f.state->roster[2].name = "ABCDEFGH";
  drawFactoryScreen(f.game);

  // Compares the full 80 columns, 35 + 7 + 38, so a title that is off by one column fails.
  EXPECT_EQ(f.text(1), std::string(35, ' ') + "Kelvors" + std::string(38, ' '));
  EXPECT_EQ(f.console.cell(1, 1).attr, 0x0E);
  EXPECT_EQ(f.console.cell(1, 2).ch, 0xC9);  // double frame
  EXPECT_EQ(f.console.cell(80, 24).ch, 0xBC);
  EXPECT_EQ(f.console.cell(2, 3).ch, 0xDA);  // single frame of the strip
  EXPECT_EQ(f.console.cell(79, 6).ch, 0xD9);
  EXPECT_EQ(f.console.cell(40, 12).attr, 0x19);
  EXPECT_EQ(f.console.cell(2, 3).attr, 0x1E);

  // Names follow their labels directly; empty slots show "None".
  EXPECT_EQ(f.text(4, 3, 78), "Kelvor #1:Computer" + std::string(10, ' ') + "Kelvor #3:ABCDEFGH" +
                                  std::string(11, ' ') + "Kelvor #4:None" + std::string(5, ' '));
  // The labels of the strip stand at fixed columns, whatever the length of the names: #1 and #2 at
  // 3, #3 at 31, #4 and #5 at 60. Here 14 characters and 43 blanks lead from column 3 to column
  // 60.
  EXPECT_EQ(f.text(5, 3, 78), "Kelvor #2:None" + std::string(43, ' ') + "Kelvor #5:None" + std::string(5, ' '));
  EXPECT_EQ(f.console.cell(3, 5).attr, 0x17);

  // Written as numbers and not with the WorkLeft to WorkBottom constants, so that the test does
  // not simply follow a change of those.
  EXPECT_EQ(f.console.windowLeft(), 2);
  EXPECT_EQ(f.console.windowTop(), 7);
  EXPECT_EQ(f.console.windowRight(), 79);
  EXPECT_EQ(f.console.windowBottom(), 23);
  EXPECT_EQ(f.console.textAttr(), 0x07);
}

TEST(FactoryScreen, RosterStripShowsANameChangedSinceTheScreenWasDrawn) {
  Frontend f;
  drawFactoryScreen(f.game);
  f.state->roster[1].inUse = 1;
  f.state->roster[1].name = "Tank";
  f.console.setTextAttr(0x17);
  // Row 5 lies above the work window, which starts at row 7. The call has to draw outside the
  // current window and still leave that window set for whoever draws next.
  drawRosterStrip(f.game);
  EXPECT_EQ(f.text(5, 3, 20), "Kelvor #2:Tank    ");
  EXPECT_EQ(f.console.windowTop(), WorkTop);
}

}  // namespace
}  // namespace kelvors
