// The graphics title screen shown once after start-up.
#pragma once

#include "core/GameState.h"

namespace kelvors {

// Draws the title (with its rising tone when sound is on) and returns after
// a key, which it takes; a key typed earlier answers at once.
void showTitleScreen(Game& g);

}  // namespace kelvors
