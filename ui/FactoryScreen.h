// The factory's text screen: title line, outer frame and the roster strip
// with the names of the five slots.
#pragma once

#include "core/GameState.h"

namespace kelvors {

// The work window the factory commands write in: columns 2..79, rows 7..23.
inline constexpr int WorkLeft = 2;
inline constexpr int WorkTop = 7;
inline constexpr int WorkRight = 79;
inline constexpr int WorkBottom = 23;

// Clears the screen and draws the whole factory screen. Leaves the work
// window current with the text attribute 0x07.
void drawFactoryScreen(Game& g);

// Rewrites the slot names in the roster box (in the current text attribute)
// and leaves the work window current.
void drawRosterStrip(Game& g);

}  // namespace kelvors
