// Carrying out one program line of one robot, with the control flow of the
// robot language. Jumps set the robot's line to the target minus one: the
// battle turn advances it after every line.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/DecodedProgram.h"
#include "core/GameState.h"

namespace kelvors {

// Executes the line held in the token set for the robot in `slot` (0..4),
// reading every token as it goes: the reference for the decoded lines.
void executeLine(Game& g, int slot);

// A false IF: moves the robot's line to the matching ENDIF (0 when there is
// none up to the last line that runs). Tokenises the lines it scans.
void skipToEndif(Game& g, int slot);
// A false UNTIL: moves the robot's line to the matching REPEAT (0 when there
// is none). Tokenises the lines it scans.
void backToRepeat(Game& g, int slot);

// The highest line a robot runs: its memory, never beyond the 100 lines a
// program has (a robot file may claim more).
inline int lastRunLine(const Robot& robot) { return robot.maxMemory < ProgramLines ? robot.maxMemory : ProgramLines; }

// The line advance after each executed line: one on, and back to line 1
// past the last line that runs.
inline std::uint8_t advancedLine(std::uint8_t line, int last) {
  line = static_cast<std::uint8_t>(line + 1);
  return line > last ? std::uint8_t{1} : line;
}
inline void advanceLine(Robot& robot) { robot.line = advancedLine(robot.line, lastRunLine(robot)); }

// The command a first token names (token texts are in capitals).
Command commandOf(std::string_view word);
// The comparison an IF or UNTIL makes with its third token.
Relation relationOf(std::string_view token);
// The slots whose name, in capitals, is `capitals`: one bit per slot.
std::uint8_t slotsNamed(const GameState& state, std::string_view capitals);

}  // namespace kelvors
