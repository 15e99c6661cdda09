// A run of battles of the same robots for kelvors-arena and the
// benchmarks: every battle from its own seed, spread over threads, the
// totals and the log as a sequential run gives them.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "match/BattleRun.h"

namespace kelvors::match {

struct RobotTotals {
  std::string name;
  int wins = 0;
  int draws = 0;
  double averagePlacing = 0;
  double averageTurns = 0;
};

// How each battle ended, in battle order, for a replay file's checks.
struct BattleSummary {
  bool hasWinner = false;
  int winnerSlot = -1;
  std::uint32_t turns = 0;
};

struct ArenaResult {
  int battles = 0;
  std::uint32_t seed = 0;
  std::vector<RobotTotals> robots;
  std::vector<BattleSummary> summaries;
};

// Every battle of a run, spread over options.jobs threads; the results and
// the log (written to `log` in battle order) are those of a sequential run.
// `counted`, when given, is called on the calling thread with the number of
// battles counted so far, after each one.
ArenaResult runArena(const std::vector<Robot>& robots, const ArenaOptions& options, std::ostream* log,
                     const std::function<void(int)>& counted = {});

std::string formatTable(const ArenaResult& result);
std::string formatJson(const ArenaResult& result);

}  // namespace kelvors::match
