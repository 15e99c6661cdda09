/*
 * Draws the factory menu and runs it until an item is chosen or the menu is left. A local row
 * moves with the arrows or jumps to a hot letter's item, and is copied to menu.highlightRow, so
 * the highlighted screen row is itself the result. The caller tells a choice from a cancel by
 * menuSelected, as highlightRow is set in both cases.
 */
#include "ui/FactoryMenu.h"

#include "platform/Platform.h"
#include "textui/TextWindow.h"

namespace kelvors {

namespace {

// The ends of the list for wrapping. The codes are two apart, like the steps of the arrow keys, so
// a new item must keep that spacing and its place in the printed list.
constexpr int FirstRow = menucode::Edit;
constexpr int LastRow = menucode::BattleOptions;
constexpr int BarFirstCol = 30;
constexpr int BarLastCol = 47;
constexpr std::uint8_t BarOn = HighlightBarAttr;
constexpr std::uint8_t BarOff = PlainAttr;

void setBar(TextConsole& con, int row, std::uint8_t attr) {
  for (int col = BarFirstCol; col <= BarLastCol; ++col) putAttr(con, col, row, attr);
}

// The row a hot letter chooses, or 0 for any other key.
int hotLetterRow(std::uint8_t key) {
  switch (key) {
    case 'E':
      return menucode::Edit;
    case 'L':
      return menucode::Load;
    case 'M':
      return menucode::Make;
    case 'C':
      return menucode::Cancel;
    case 'R':
      return menucode::Rename;
    case 'S':
      return menucode::Save;
    case 'O':
      return menucode::BattleOptions;
    default:
      return 0;
  }
}

// Other bytes pass unchanged, so the 0 of an extended key and Esc can still be tested after it.
std::uint8_t capital(std::uint8_t key) { return key >= 'a' && key <= 'z' ? static_cast<std::uint8_t>(key - 32) : key; }

}  // namespace

void factoryMenu(Game& g, MenuState& menu) {
  TextConsole& con = g.io.console;
  Keyboard& keys = g.io.keyboard;

  con.gotoXY(1, 1);
  centreLine(con, "Select:");
  for (const char* item : {"Edit a Kelvor", "Load a Kelvor", "Make a New Kelvor", "Cancel a Kelvor", "Rename a Kelvor",
                           "Save a Kelvor", "Battle Options"}) {
    // The empty line before each item gives the spacing of two rows that the menu codes count on.
    con.writeLn();
    centreLine(con, item);
  }

  int row = FirstRow;
  setBar(con, row, BarOn);
  menu.menuSelected = 0;
  menu.highlightRow = static_cast<std::uint8_t>(row);

  while (menu.menuSelected == 0) {
    // The keyboard yields on an empty look, so this stays idle.
    if (!keys.keyPressed()) continue;
    setBar(con, row, BarOff);
    const std::uint8_t key = capital(keys.readKey());
    if (key == 0) {
      switch (keys.readKey()) {
        case scan::Up:
        case scan::Left:
          row -= 2;
          break;
        case scan::Down:
        case scan::Right:
          row += 2;
          break;
        case scan::F1:
          popUp(g, PopUpKind::MenuHelp, 19, 6, 61, 22);
          break;
        default:
          break;
      }
    } else if (key == key::Esc || key == 'X') {
      menu.highlightRow = static_cast<std::uint8_t>(row);
      return;
    } else if (key == key::Enter) {
      // The loop ends after this pass, so the lines below still store the row and paint the bar on
      // the chosen item.
      menu.menuSelected = 1;
    } else if (const int hot = hotLetterRow(key); hot != 0) {
      row = hot;
      menu.menuSelected = 1;
    }
    // Up from 9 gives 7 and goes to 21, Down from 21 gives 23 and goes to 9. Hot letter rows are
    // within range already.
    if (row < FirstRow) row = LastRow;
    if (row > LastRow) row = FirstRow;
    menu.highlightRow = static_cast<std::uint8_t>(row);
    setBar(con, row, BarOn);
  }
}

}  // namespace kelvors
