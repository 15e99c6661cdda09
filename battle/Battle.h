// A whole battle on screen: start, turns with their keys, trace and
// dialogs, and the end.
#pragma once

#include "core/GameState.h"

namespace kelvors {

// Runs while state.flags.battleRunning stays set; returns with the screen in
// graphics mode and the roster updated.
void runBattle(Game& g);

}  // namespace kelvors
