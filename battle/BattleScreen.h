// The two pages of a battle: the battle page (page 0) with the arena frame,
// title plate and status panel, and the statistics page (page 1) with a row
// for each slot, the speed and the turn count.
#pragma once

#include <string_view>

#include "core/GameState.h"

namespace kelvors {

// One line naming the game and its makers, at the foot of both pages.
inline constexpr std::string_view BattleCreditLine = "Kelvors - robot battles by the Kelvors team";
inline constexpr std::string_view StatsCreditLine = "Kelvors - a robot battle game by the Kelvors team";

// Draws the battle page on the current drawing page. Leaves small font
// size 5, centred both ways, white: the energy texts, the clock and the
// dialog boxes are drawn with these settings.
void drawBattleScreen(Game& g);
// Draws the whole statistics page on page 1, values included; drawing
// returns to page 0.
void drawStatsScreen(Game& g);
// Redraws the values of the statistics page (energies, supplies, winnings,
// placings, speed, turns) on page 1; drawing returns to page 0.
void updateStatsPage(Game& g);

}  // namespace kelvors
