// Carrying out one program line of one robot, with the control flow of the
// robot language. Jumps set the robot's line to the target minus one: the
// battle turn advances it after every line.
#pragma once

#include "core/GameState.h"

namespace kelvors {

// Executes the line held in the token set for the robot in `slot` (0..4).
void executeLine(Game& g, int slot);

// A false IF: moves the robot's line to the matching ENDIF (0 when there is
// none up to the last line that runs). Tokenises the lines it scans.
void skipToEndif(Game& g, int slot);
// A false UNTIL: moves the robot's line to the matching REPEAT (0 when there
// is none). Tokenises the lines it scans.
void backToRepeat(Game& g, int slot);

// The highest line a robot runs: its memory, never beyond the 100 lines a
// program has (a robot file may claim more).
int lastRunLine(const Robot& robot);

// The line advance after each executed line: one on, and back to line 1
// past the last line that runs.
void advanceLine(Robot& robot);

}  // namespace kelvors
