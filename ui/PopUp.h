// Pop-up windows of the factory: a framed window that keeps the cells it
// covers and puts them back when it closes, with one of six contents.
#pragma once

#include <cstdint>

#include "core/GameState.h"

namespace kelvors {

enum class PopUpKind : std::uint8_t {
  MenuHelp = 1,       // over (19,6)-(61,22)
  FactoryMenu = 2,    // over (28,6)-(50,23)
  PartsHelp = 3,      // over (19,6)-(61,23)
  EditorHelp = 4,     // over (19,6)-(61,23)
  BattleOptions = 5,  // over (27,6)-(51,19)
  OptionsHelp = 6,    // over (19,6)-(61,23)
};

// What the factory menu and the battle options dialog share: the screen row
// of the highlight bar and whether an item was chosen. After the factory
// menu the row is the chosen item's code.
struct MenuState {
  std::uint8_t highlightRow = 9;
  std::uint8_t menuSelected = 0;
  int menuCode() const { return highlightRow; }
};

// Opens the pop-up over (x1,y1)-(x2,y2), runs its content and closes it,
// leaving the screen, the text window, the cursor and the text attribute as
// they were.
void popUp(Game& g, MenuState& menu, PopUpKind kind, int x1, int y1, int x2, int y2);
// For the help kinds, which have no menu to report on.
void popUp(Game& g, PopUpKind kind, int x1, int y1, int x2, int y2);

}  // namespace kelvors
