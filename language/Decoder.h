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

}  // namespace kelvors
