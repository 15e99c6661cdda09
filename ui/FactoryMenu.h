// The factory menu: seven items with hot letters; its result is the screen
// row of the chosen item, the menu code.
#pragma once

#include "core/GameState.h"
#include "ui/PopUp.h"

namespace kelvors {

// Menu codes: the screen rows of the items.
namespace menucode {
inline constexpr int Edit = 9;
inline constexpr int Load = 11;
inline constexpr int Make = 13;
inline constexpr int Cancel = 15;
inline constexpr int Rename = 17;
inline constexpr int Save = 19;
inline constexpr int BattleOptions = 21;
}  // namespace menucode

// The content of pop-up kind 2, drawn in the current text window (the
// inside of (28,6)-(50,23)). On return menu.menuSelected is 1 when an item
// was chosen, and menu.highlightRow is its code; Esc and "X" leave it 0.
void factoryMenu(Game& g, MenuState& menu);

}  // namespace kelvors
