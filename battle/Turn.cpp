#include "battle/Turn.h"

#include <array>
#include <string_view>
#include <type_traits>

#include "battle/Actions.h"
#include "battle/ArenaSetup.h"
#include "language/DecodedRun.h"
#include "language/Decoder.h"
#include "language/Executor.h"
#include "language/Tokenizer.h"
#include "platform/Platform.h"

namespace kelvors {

namespace {

WinnerAnswer announceWinner(Game& g, TurnListener& listener) {
  WinnerAnswer answer = WinnerAnswer::Continue;
  kelvors::announceWinner(g.state, [&](int slot) {
    answer = listener.winnerFound(slot);
    return answer != WinnerAnswer::Continue;
  });
  return answer;
}

// Each living robot's line in slot order: `run` executes it and advances
// the line. Only a listener that follows lines hears of each.
template <bool Follow, typename RunLine>
void forEachRobotLine(Game& g, TurnListener& listener, RunLine run) {
  for (int slot = 0; slot < RosterSize; ++slot) {
    Robot& robot = g.state.roster[static_cast<std::size_t>(slot)];
    if (robot.alive == 0) continue;
    int line = 0;
    bool stalled = false;
    if constexpr (Follow) {
      listener.beforeLine(slot);
      line = robot.line;
      stalled = robot.stallTurns > 0;
    }
    run(slot, std::bool_constant<Follow>{});
    if constexpr (Follow) listener.afterLine(slot, line, stalled);
  }
}

template <typename RunLine>
void forEachRobotLine(Game& g, TurnListener& listener, RunLine run) {
  if (listener.followsLines()) {
    forEachRobotLine<true>(g, listener, run);
  } else {
    forEachRobotLine<false>(g, listener, run);
  }
}

void runReferenceLines(Game& g, TurnListener& listener) {
  GameState& s = g.state;
  forEachRobotLine(g, listener, [&g, &s](int slot, auto) {
    const Robot& robot = s.roster[static_cast<std::size_t>(slot)];
    tokenizeLine(s, robot.line <= ProgramLines ? std::string_view(robot.program[robot.line]) : std::string_view());
    g.io.speaker.noSound();
    executeLine(g, slot);
    advanceLine(s.roster[static_cast<std::size_t>(slot)]);
  });
}

// The token set after a line is the line's tokens, or those of the last
// line a block scan read, with the operand values the line computed. A
// listener that does not follow lines cannot look at it before the turn
// ends, so then a line sets only the values, and the texts of the last line
// are put in once after all the robots have run; one that watches only the
// outcome never sees it, nor hears the speaker.
// The loop is forEachRobotLine's written out: through its callback the
// compiler keeps less of the line in registers, and a battle costs about
// 5 % more instructions.
template <Watching Watched, bool Decoded>
[[gnu::always_inline]] inline void runDecodedLines(Game& g, TurnListener& listener) {
  GameState& s = g.state;
  Speaker& speaker = g.io.speaker;
  constexpr TokenUpkeep Upkeep = Watched == Watching::Lines   ? TokenUpkeep::Whole
                                 : Watched == Watching::Turns ? TokenUpkeep::Values
                                                              : TokenUpkeep::None;
  const TokenSet* texts = nullptr;
  for (int slot = 0; slot < RosterSize; ++slot) {
    Robot& robot = s.roster[static_cast<std::size_t>(slot)];
    if (robot.alive == 0) continue;
    int line = 0;
    bool stalled = false;
    if constexpr (Watched == Watching::Lines) {
      listener.beforeLine(slot);
      line = robot.line;
      stalled = robot.stallTurns > 0;
    }
    // Silenced before the tokens are set rather than after: nothing hears
    // the difference, and the line's work then stays in registers.
    if constexpr (Watched != Watching::Outcome) speaker.noSound();
    if constexpr (Watched == Watching::Outcome) {
      runLeanRobotLine<Decoded>(g, s, slot);
    } else {
      texts = runDecodedRobotLine<Upkeep, Decoded>(g, s, slot);
    }
    if constexpr (Watched == Watching::Lines) listener.afterLine(slot, line, stalled);
  }
  if constexpr (Watched == Watching::Turns) {
    if (texts != nullptr) s.tokens.text = texts->text;
  }
}

// One turn, as runTurn describes it, with the way its lines run fixed.
// `Decoded` promises that every living robot's program is decoded. False
// when the turn ended at the winner's announcement.
template <Watching Watched, LineEngine Engine, bool Decoded = false>
[[gnu::always_inline]] inline bool runOneTurn(Game& g, TurnListener& listener) {
  GameState& s = g.state;
  s.battle.turnCounter += 1;

  if (winnerPending(s)) [[unlikely]] {
    // Only the arena stops at once; the game lets the turn run to its end.
    if (announceWinner(g, listener) == WinnerAnswer::EndNow) return false;
  }

  const std::uint8_t aliveBefore = s.arena.aliveCount;
  if constexpr (Engine == LineEngine::Reference) {
    runReferenceLines(g, listener);
  } else {
    runDecodedLines<Watched, Decoded>(g, listener);
  }

  // Most turns have no rocket in flight: the pass would find none.
  if (s.arena.rocketsInFlight != 0) moveRockets(g);
  if constexpr (Watched != Watching::Outcome || Engine == LineEngine::Reference) g.io.speaker.noSound();
  if constexpr (Watched == Watching::Outcome) {
    if (s.arena.aliveCount == aliveBefore) return true;
  }
  listener.afterRockets();
  return true;
}

// The robots alive at a turn's start, each with its program and variables
// at hand, so that a turn visits no dead slot. Robots only ever die in a
// battle: the list is made again after a turn in which one did.
struct LivingRobots {
  struct Living {
    Robot* robot;
    const DecodedLine* lines;
    std::int16_t* variables;
  };
  std::array<Living, RosterSize> robots{};
  std::size_t count = 0;

  explicit LivingRobots(GameState& s) { refresh(s); }
  void refresh(GameState& s) {
    count = 0;
    for (int slot = 0; slot < RosterSize; ++slot) {
      const auto index = static_cast<std::size_t>(slot);
      if (s.roster[index].alive == 0) continue;
      robots[count++] = {&s.roster[index], s.decoded[index].lines.data(), s.variables[index].data()};
    }
  }
  const Living* begin() const { return robots.data(); }
  const Living* end() const { return robots.data() + count; }
};

// The rest of a turn from entry `r` on, passing over the robots destroyed
// in it, and the rockets.
void finishLeanTurn(Game& g, const LivingRobots::Living* r, const LivingRobots::Living* end) {
  GameState& s = g.state;
  for (; r != end; ++r) {
    if (r->robot->alive != 0) runLeanLine(g, s, *r->robot, r->lines, r->variables);
  }
  if (s.arena.rocketsInFlight != 0) moveRockets(g);
}

// Turns until one ends with fewer robots alive or `maxTurns` have run;
// gives the turns run by then. Only after a
// line that acted on the arena is the alive count looked at, and the rest
// of a turn in which a robot died runs apart. The loop of every battle, in
// a function of its own so that its work stays in registers.
[[gnu::noinline]] std::uint32_t runLeanTurnsFrom(Game& g, const LivingRobots& living, std::uint32_t maxTurns) {
  GameState& s = g.state;
  // Kept in the state, not in a register: the lines need every register.
  std::uint32_t& turn = s.battle.turnCounter;
  const std::uint8_t alive = s.arena.aliveCount;
  const LivingRobots::Living* first = living.begin();
  const LivingRobots::Living* end = living.end();
  while (turn < maxTurns) {
    ++turn;
    for (const LivingRobots::Living* r = first; r != end; ++r) {
      const LeanEnd done = runLeanLine(g, s, *r->robot, r->lines, r->variables);
      if (done == LeanEnd::MayDestroy && s.arena.aliveCount != alive) [[unlikely]] {
        finishLeanTurn(g, r + 1, end);
        return turn;
      }
    }
    // Only a line that acts on the arena or a rocket destroys a robot.
    if (s.arena.rocketsInFlight != 0) {
      moveRockets(g);
      if (s.arena.aliveCount != alive) break;
    }
  }
  return turn;
}

// runTurnsAs for a listener that watches only the outcome, with every
// program decoded: the turns as runOneTurn runs them. What ends a battle
// (the robots left, a winner to announce, the listener's answer) changes
// only in a turn with a death or an announcement, so the turns between
// look only at the turn limit and the alive count.
void runLeanTurns(Game& g, TurnListener& listener, std::uint32_t maxTurns) {
  GameState& s = g.state;
  LivingRobots living(s);
  std::uint32_t turn = s.battle.turnCounter;
  for (;;) {
    if (s.arena.aliveCount == 0) return;
    const std::uint8_t aliveBefore = s.arena.aliveCount;
    if (winnerPending(s)) {
      s.battle.turnCounter = ++turn;
      if (announceWinner(g, listener) == WinnerAnswer::EndNow) return;
      finishLeanTurn(g, living.begin(), living.end());
    } else {
      turn = runLeanTurnsFrom(g, living, maxTurns);
    }
    if (s.arena.aliveCount != aliveBefore) {
      listener.afterRockets();
      living.refresh(s);
    } else if (turn >= maxTurns && !winnerPending(s)) {
      return;
    }
    if (!s.flags.battleRunning) return;
  }
}

template <Watching Watched, LineEngine Engine>
void runTurnsAs(Game& g, TurnListener& listener, std::uint32_t maxTurns) {
  GameState& s = g.state;
  // Decoded now rather than at each robot's first line: nothing a line
  // does changes what a program is decoded from.
  if constexpr (Engine == LineEngine::Decoded) {
    for (int slot = 0; slot < RosterSize; ++slot) {
      if (s.roster[static_cast<std::size_t>(slot)].alive != 0 && !s.decoded[static_cast<std::size_t>(slot)].ready)
        decodeProgram(s, slot);
    }
  }
  if constexpr (Watched == Watching::Outcome && Engine == LineEngine::Decoded) {
    // A battle already stopped runs one turn more, as below.
    if (s.flags.battleRunning) {
      runLeanTurns(g, listener, maxTurns);
      return;
    }
  }
  for (;;) {
    if (s.arena.aliveCount == 0) return;
    if (s.battle.turnCounter >= maxTurns && !winnerPending(s)) return;
    runOneTurn<Watched, Engine, true>(g, listener);
    if (!s.flags.battleRunning) return;
  }
}

// Calls `run` with the listener's watching and the engine as constants.
template <typename Run>
void dispatch(TurnListener& listener, LineEngine engine, Run run) {
  using W = Watching;
  using E = LineEngine;
  if (engine == E::Reference) {
    run(std::integral_constant<W, W::Lines>{}, std::integral_constant<E, E::Reference>{});
  } else if (listener.watching() == W::Lines) {
    run(std::integral_constant<W, W::Lines>{}, std::integral_constant<E, E::Decoded>{});
  } else if (listener.watching() == W::Turns) {
    run(std::integral_constant<W, W::Turns>{}, std::integral_constant<E, E::Decoded>{});
  } else {
    run(std::integral_constant<W, W::Outcome>{}, std::integral_constant<E, E::Decoded>{});
  }
}

}  // namespace

void runTurn(Game& g, TurnListener& listener) { runTurn(g, listener, LineEngine::Decoded); }

void runTurn(Game& g, TurnListener& listener, LineEngine engine) {
  dispatch(listener, engine, [&](auto watched, auto eng) { runOneTurn<watched(), eng()>(g, listener); });
}

void runTurns(Game& g, TurnListener& listener, LineEngine engine, std::uint32_t maxTurns) {
  dispatch(listener, engine, [&](auto watched, auto eng) { runTurnsAs<watched(), eng()>(g, listener, maxTurns); });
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

void beginTurns(GameState& state, bool sameRobots) {
  if (!sameRobots) forgetDecodedPrograms(state);
  state.battle.winnerCheck = 1;
  state.battle.turnCounter = 0;
}

}  // namespace kelvors
