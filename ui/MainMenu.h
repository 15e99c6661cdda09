// The graphics main menu: help, the factory, the battle and quitting.
#pragma once

#include "core/GameState.h"
#include "core/Session.h"

namespace kelvors {

// The y coordinates of the four items, which are also the selection rows.
namespace menurow {
inline constexpr int Help = 105;
inline constexpr int Factory = 135;
inline constexpr int Battle = 165;
inline constexpr int Quit = 195;
}  // namespace menurow

// Where the selection arrows stand for a row: the east rocket on the left,
// the west rocket on the right, both 10 pixels above the row.
inline constexpr int ArrowLeftX = 192;
inline constexpr int ArrowRightX = 416;

// Draws the menu afresh and runs it until the factory is chosen (returns
// with flags.factoryRequested set) or the battle (flags.battleRunning set).
// With battleRunning already set it makes one pass and returns. "Quit"
// answered with 'Y' ends the program through closingScreen.
void runMainMenu(Game& g, Session& session);

}  // namespace kelvors
