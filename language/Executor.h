// Carrying out one program line of one robot, with the control flow of the
// robot language. Jumps set the robot's line to the target minus one: the
// battle turn advances it after every line.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/DecodedProgram.h"
#include "core/GameState.h"
#include "language/Operands.h"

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
inline void advanceLine(Robot& robot) {
  robot.line = static_cast<std::uint8_t>(robot.line + 1);
  if (robot.line > lastRunLine(robot)) robot.line = 1;
}

// The command a first token names (token texts are in capitals).
Command commandOf(std::string_view word);
// The comparison an IF or UNTIL makes with its third token.
Relation relationOf(std::string_view token);
// The slots whose name, in capitals, is `capitals`: one bit per slot.
std::uint8_t slotsNamed(const GameState& state, std::string_view capitals);

// The steps of a line that both ways of executing it share.
//
// The commands carried out before any operand is read, BEEP to RETURN; the
// others do nothing here. False when the line ends at once: FIRE without a
// rocket.
bool runOpeningCommand(Game& g, int slot, Command command);
// The commands that take token 2's value, SEND to GOSUB; the others do
// nothing here. SEND goes to the slots in `sendTo`, PRINT shows `printed`.
void runValueCommand(Game& g, int slot, Command command, std::int16_t value2, const Token& printed,
                     std::uint8_t sendTo);

inline bool holds(Relation relation, std::int16_t left, std::int16_t right) {
  switch (relation) {
    case Relation::NotEqual:
      return left != right;
    case Relation::Equal:
      return left == right;
    case Relation::Less:
      return left < right;
    case Relation::Greater:
      return left > right;
    case Relation::Always:
      break;
  }
  return true;
}

// SCAN: the cell code at (column, row) into `target`, when the cell is in
// the arena.
inline void scanInto(const GameState& s, std::int16_t& target, std::int16_t column, std::int16_t row) {
  if (column >= 0 && column < ArenaWidth && row >= 0 && row < ArenaHeight) target = s.arena.at(column, row);
}

// Executes a line decoded before the battle for the robot in `slot` (0..4),
// exactly as executeLine does the same line with the tokens `tokens`, and
// writes the operand values it computes into the token set. Where
// executeLine's block scan would leave another line's tokens in the token
// set, gives that line's decoded tokens for the caller to put there; else
// nothing.
const TokenSet* executeDecodedLine(Game& g, int slot, const DecodedLine& line, const TokenSet& tokens);

}  // namespace kelvors
