// Decoding the robots' programs once per battle, so that the battle turn
// never cuts a line into tokens or looks a word up again.
#pragma once

#include "core/DecodedProgram.h"
#include "core/GameState.h"

namespace kelvors {

// Decodes every line of the robot in `slot` (0..4) as its program, memory
// and the roster's names stand: tokens, command, operands, relation, the
// effect, the receivers of SEND and where a false IF or UNTIL leads.
void decodeProgram(GameState& state, int slot);

// A battle starts: every slot's program is decoded again when it next runs.
void forgetDecodedPrograms(GameState& state);

// Where in its decoded program the robot in `slot` stands: lines 0..100,
// or the empty line past them. Decodes the program the first time it is
// asked for in a battle.
inline std::size_t currentDecodedIndex(GameState& state, int slot) {
  const auto index = static_cast<std::size_t>(slot);
  if (!state.decoded.ready[index]) decodeProgram(state, slot);
  const int line = state.roster[index].line;
  return static_cast<std::size_t>(line <= ProgramLines ? line : PastProgram);
}

}  // namespace kelvors
