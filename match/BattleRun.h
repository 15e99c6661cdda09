// One battle without a screen, a speaker or a keyboard: the game's own
// set-up and turn, run as fast as the machine allows, with a result per
// robot and, when asked, the log of its events.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "battle/Turn.h"
#include "core/GameState.h"
#include "match/HeadlessMachine.h"

namespace kelvors::match {

struct ArenaOptions {
  int battles = 1;
  std::uint32_t seed = 0;
  std::uint32_t maxTurns = 5000;
  int barriers = 20;
  int jobs = 1;
  bool log = false;  // collect the event log of every battle
  // How robot lines run; the reference gives the same battles, slower.
  LineEngine engine = LineEngine::Decoded;
};

// What one battle did to one robot.
struct RobotOutcome {
  bool won = false;
  bool drew = false;
  int placing = 0;          // 1 for the winner; survivors of a draw share the number left
  std::uint32_t turns = 0;  // turns survived
};

struct BattleOutcome {
  bool hasWinner = false;
  int winnerSlot = -1;
  std::uint32_t turns = 0;  // complete turns played
  std::vector<RobotOutcome> robots;
  std::string log;  // JSON lines, when asked for
};

// The seed of battle `battle` (1-based) of a run with `seed`: every battle
// has its own, so battles can run in any order on any thread.
std::uint32_t battleSeed(std::uint32_t seed, int battle);

// One battle of the robots (at most five, slots in order; each record as
// loaded: parts, program, name). Runs on `machine` and `state`, which are
// reset first.
BattleOutcome runBattle(GameState& state, HeadlessMachine& machine, const std::vector<Robot>& robots,
                        const ArenaOptions& options, int battle, bool sameRobots = false);
// The same with the random generator seeded with `rngSeed`, for callers
// that number their battles otherwise (options.seed is not used).
// `sameRobots` promises that the last battle on `state` was fought by these
// very robots, unchanged: their texts are not copied again and their
// programs not decoded again.
BattleOutcome runSeededBattle(GameState& state, HeadlessMachine& machine, const std::vector<Robot>& robots,
                              const ArenaOptions& options, int battle, std::uint32_t rngSeed, bool sameRobots = false);

}  // namespace kelvors::match
