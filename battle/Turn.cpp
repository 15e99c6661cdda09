#include "battle/Turn.h"

#include <string_view>

#include "battle/Actions.h"
#include "battle/ArenaSetup.h"
#include "language/Executor.h"
#include "language/Tokenizer.h"
#include "platform/Platform.h"

namespace kelvors {

namespace {

WinnerAnswer announceWinner(Game& g, TurnListener& listener) {
  GameState& s = g.state;
  int winner = -1;
  for (int slot = RosterSize - 1; slot >= 0; --slot) {
    if (s.roster[static_cast<std::size_t>(slot)].alive != 0) {
      winner = slot;
      break;
    }
  }
  if (winner < 0) return WinnerAnswer::Continue;  // the count and the flags disagree; nobody to credit
  s.battle.winnerSlot = static_cast<std::uint8_t>(winner);
  const WinnerAnswer answer = listener.winnerFound(winner);
  if (answer != WinnerAnswer::Continue) s.flags.battleRunning = false;
  Robot& robot = s.roster[static_cast<std::size_t>(winner)];
  robot.placing = 1;
  robot.winnings = wrap16(robot.winnings + 1);
  robot.credits = wrap16(robot.credits + 1);
  s.battle.winnerCheck = 2;
  return answer;
}

}  // namespace

void runTurn(Game& g, TurnListener& listener) {
  GameState& s = g.state;
  s.battle.turnCounter += 1;

  if (winnerPending(s)) {
    // Only the arena stops at once; the game lets the turn run to its end.
    if (announceWinner(g, listener) == WinnerAnswer::EndNow) return;
  }

  for (int slot = 0; slot < RosterSize; ++slot) {
    Robot& robot = s.roster[static_cast<std::size_t>(slot)];
    if (robot.alive == 0) continue;
    listener.beforeLine(slot);
    const int line = robot.line;
    const bool stalled = robot.stallTurns > 0;
    tokenizeLine(
        s, line <= ProgramLines ? std::string_view(robot.program[static_cast<std::size_t>(line)]) : std::string_view());
    g.io.speaker.noSound();
    executeLine(g, slot);
    advanceLine(robot);
    listener.afterLine(slot, line, stalled);
  }

  moveRockets(g);
  g.io.speaker.noSound();
  listener.afterRockets();
}

bool winnerPending(const GameState& state) { return state.arena.aliveCount == state.battle.winnerCheck; }

void layOutBattle(Game& g) {
  resetArena(g);
  g.state.arena.aliveCount = 0;
  placeRobots(g);
  placeBarriers(g);
}

void statusPass(Game& g) {
  for (int slot = 0; slot < RosterSize; ++slot) {
    if (g.state.roster[static_cast<std::size_t>(slot)].alive != 0) checkDefunct(g, slot);
  }
}

void beginTurns(GameState& state) {
  state.battle.winnerCheck = 1;
  state.battle.turnCounter = 0;
}

}  // namespace kelvors
