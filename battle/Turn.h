// One battle turn, shared by the game's battle loop and the headless arena,
// and the parts of a battle's start that need no screen. The game adds its
// keys, trace, dialogs, delay and clock around these through the listener.
#pragma once

#include <cstdint>

#include "core/GameState.h"

namespace kelvors {

// What happens after the winner is announced.
enum class WinnerAnswer : std::uint8_t {
  Continue,      // the battle goes on
  EndAfterTurn,  // the battle ends once this turn has run (the game's "not Y")
  EndNow,        // the battle ends before any robot moves again (the arena)
};

class TurnListener {
 public:
  virtual ~TurnListener() = default;
  // Exactly one robot is left, for the first time in the battle. The winner
  // is credited whatever the answer.
  virtual WinnerAnswer winnerFound(int /*slot*/) { return WinnerAnswer::Continue; }
  // Before a living robot's line is tokenised (the game's trace).
  virtual void beforeLine(int /*slot*/) {}
  // After the line and the line advance. `executedLine` is the line the
  // robot stood on; `stalled` tells that it skipped the turn.
  virtual void afterLine(int /*slot*/, int /*executedLine*/, bool /*stalled*/) {}
  // After the rockets' flight of the turn and the speaker's silence.
  virtual void afterRockets() {}
};

// The rules of one turn: the turn counter, the winner check, each living
// robot's line in slot order (tokenise, silence, execute, advance), then the
// rockets' flight and silence. Keys, delay and clock are the caller's.
void runTurn(Game& g, TurnListener& listener);

// True when exactly one robot is left and it has not been announced: the
// next turn starts by announcing it.
bool winnerPending(const GameState& state);

// Battle start without a screen: the arena cleared, aliveCount 0, robots
// and barriers placed.
void layOutBattle(Game& g);
// The status pass before the first turn: a robot that starts without
// energy is destroyed here.
void statusPass(Game& g);
// Ready for turn 1: winner still to be announced, turn counter 0.
void beginTurns(GameState& state);

}  // namespace kelvors
