// The program editor: a robot's 100 lines of at most 40 characters, typed
// in place, 15 at a time in the memory area with their numbers beside it.
#pragma once

#include "core/GameState.h"
#include "core/Robot.h"

namespace kelvors {

// Rows of the memory area, and the first line of the last page.
inline constexpr int PageRows = 15;
inline constexpr int LastPageTop = ProgramLines - PageRows + 1;

// Runs the editor on a slot (0..4). On entry the memory area is the current
// text window, showing lines 1 to 15. Returns 1 when the player switched to
// the panel with the back-tab key, 0 after Esc. The cursor is hidden on
// return.
int editProgram(Game& g, int slot);

// Writes the numbers first .. first + 14 into the column left of the
// current window, in yellow; window, cursor and attribute stay as they were.
void drawLineNumbers(Game& g, int first);

// Clears the current window and writes the program lines first .. first + 14
// into it, without scrolling it.
void showProgramPage(Game& g, const Program& program, int first);

}  // namespace kelvors
