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

// How much of the machine a turn's listener looks at, so that the turn can
// leave out the work nobody sees.
enum class Watching : std::uint8_t {
  Lines,    // every line: the token set and the robots after each
  Turns,    // the whole machine, once the rockets have flown
  Outcome,  // the robots, the arena and the generator only: the token set
            // is never looked at and the speaker is heard by nobody (the
            // arena's machine), so the turn keeps neither up, and tells of
            // the rockets only in a turn in which a robot died
};

class TurnListener {
 public:
  // A listener that does not follow lines is told only of the winner and of
  // the rockets: the turn skips the two calls per line.
  explicit TurnListener(bool followsLines = true) : watching_(followsLines ? Watching::Lines : Watching::Turns) {}
  explicit TurnListener(Watching watching) : watching_(watching) {}
  virtual ~TurnListener() = default;
  bool followsLines() const { return watching_ == Watching::Lines; }
  Watching watching() const { return watching_; }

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

 private:
  Watching watching_;
};

// How the turn runs a robot's line: from the program decoded when the
// battle started, or by cutting the line into tokens and reading them as it
// goes, which is slower and kept as the reference the decoded lines must
// match in every observable way.
enum class LineEngine : std::uint8_t { Decoded, Reference };

// The rules of one turn: the turn counter, the winner check, each living
// robot's line in slot order (tokenise, silence, execute, advance), then the
// rockets' flight and silence. Keys, delay and clock are the caller's.
// A robot's program is decoded on its first line after beginTurns.
void runTurn(Game& g, TurnListener& listener);
void runTurn(Game& g, TurnListener& listener, LineEngine engine);

// Turns, one after another, until nobody is left, the battle stops running
// (the listener ended it at the winner), or `maxTurns` turns have run with
// no winner waiting to be announced: a whole battle without a screen.
void runTurns(Game& g, TurnListener& listener, LineEngine engine, std::uint32_t maxTurns);

// True when exactly one robot is left and it has not been announced: the
// next turn starts by announcing it.
bool winnerPending(const GameState& state);

// The announcement at the start of the turn after the last robot but one
// died: the highest living slot wins, `endsBattle(slot)` is asked whether
// that stops the battle, and the winner is credited with first place, a win
// and a credit whatever the answer. -1 when the count and the flags
// disagree and nobody is left to credit.
template <typename EndsBattle>
int announceWinner(GameState& s, EndsBattle endsBattle) {
  for (int slot = RosterSize - 1; slot >= 0; --slot) {
    Robot& robot = s.roster[static_cast<std::size_t>(slot)];
    if (robot.alive == 0) continue;
    s.battle.winnerSlot = static_cast<std::uint8_t>(slot);
    if (endsBattle(slot)) s.flags.battleRunning = false;
    robot.placing = 1;
    robot.winnings = wrap16(robot.winnings + 1);
    robot.credits = wrap16(robot.credits + 1);
    s.battle.winnerCheck = 2;
    return slot;
  }
  return -1;
}

// Battle start without a screen: the arena cleared, aliveCount 0, robots
// and barriers placed.
void layOutBattle(Game& g);
// The status pass before the first turn: a robot that starts without
// energy is destroyed here.
void statusPass(Game& g);
// Ready for turn 1: winner still to be announced, turn counter 0, and the
// programs to be decoded afresh as they stand now, or, with
// `sameRobots`, kept as they were decoded in the battle before, whose
// robots, programs and names these are.
void beginTurns(GameState& state, bool sameRobots = false);

}  // namespace kelvors
