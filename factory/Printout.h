// A robot on paper: name, parts, winnings and program with line numbers.
#pragma once

#include <string>
#include <vector>

#include "core/GameState.h"
#include "core/Robot.h"

namespace kelvors {

// The printout's lines, without their line ends. The password is never on
// it.
std::vector<std::string> printoutLines(const Robot& robot);

// Asks whether the printer is ready, prints the slot's robot (lines ended
// with CR LF) and reports a printer that is not ready or fails, in the
// current text window.
void printRobot(Game& g, int slot);

}  // namespace kelvors
