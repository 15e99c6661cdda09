// The dialog box of the graphics screens, shared by the battle and the main
// menu. It saves the screen under it and puts it back when it closes.
#pragma once

#include <cstdint>

#include "core/GameState.h"

namespace kelvors {

enum class DialogKind : std::uint8_t { MenuHelp, Quit, Abort, BattleHelp, Winner };

// For the question kinds (Quit, Abort, Winner) returns the key read, turned
// into a capital; for the others 0. The Winner kind names
// state.battle.winnerSlot.
std::uint8_t showDialogBox(Game& g, DialogKind kind);

}  // namespace kelvors
