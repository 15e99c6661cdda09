#include "match/ArenaRun.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "match/Json.h"
#include "match/WorkerPool.h"

namespace kelvors::match {

ArenaResult runArena(const std::vector<Robot>& robots, const ArenaOptions& options, std::ostream* logOut,
                     const std::function<void(int)>& counted) {
  const int battles = std::max(options.battles, 0);

  std::vector<std::optional<BattleOutcome>> outcomes(static_cast<std::size_t>(battles));

  ArenaResult result;
  result.battles = battles;
  result.seed = options.seed;
  result.robots.resize(robots.size());
  std::vector<long long> placingSum(robots.size(), 0);
  std::vector<long long> turnsSum(robots.size(), 0);
  // Taken in battle order as they come in, so the log is written as a
  // sequential run writes it and no battle's log waits longer than needed.
  runOnWorkers(
      static_cast<std::size_t>(battles), options.jobs,
      [&](Workbench& bench, std::size_t battle) {
        // A bench fights only this run's robots.
        outcomes[battle] =
            runBattle(*bench.state, *bench.machine, robots, options, static_cast<int>(battle) + 1, bench.fought);
        bench.fought = true;
      },
      [&](std::size_t battle) {
        const BattleOutcome outcome = std::move(*outcomes[battle]);
        outcomes[battle].reset();
        if (logOut != nullptr) *logOut << outcome.log;
        result.summaries.push_back({outcome.hasWinner, outcome.winnerSlot, outcome.turns});
        for (std::size_t slot = 0; slot < robots.size(); ++slot) {
          const RobotOutcome& o = outcome.robots[slot];
          RobotTotals& t = result.robots[slot];
          t.wins += o.won ? 1 : 0;
          t.draws += o.drew ? 1 : 0;
          placingSum[slot] += o.placing;
          turnsSum[slot] += o.turns;
        }
        if (counted) counted(static_cast<int>(battle) + 1);
      },
      BattlesPerThread);

  for (std::size_t slot = 0; slot < robots.size(); ++slot) {
    RobotTotals& t = result.robots[slot];
    t.name = robots[slot].name;
    if (battles > 0) {
      t.averagePlacing = static_cast<double>(placingSum[slot]) / battles;
      t.averageTurns = static_cast<double>(turnsSum[slot]) / battles;
    }
  }
  return result;
}

std::string formatTable(const ArenaResult& result) {
  std::string out;
  char line[160];
  std::snprintf(line, sizeof line, "%d battle%s, seed %u\n\n", result.battles, result.battles == 1 ? "" : "s",
                result.seed);
  out += line;
  std::snprintf(line, sizeof line, "%-4s %-8s %6s %6s %12s %12s\n", "Slot", "Robot", "Wins", "Draws", "Avg placing",
                "Avg turns");
  out += line;
  for (std::size_t i = 0; i < result.robots.size(); ++i) {
    const RobotTotals& t = result.robots[i];
    std::snprintf(line, sizeof line, "%-4zu %-8s %6d %6d %12.2f %12.1f\n", i + 1, t.name.c_str(), t.wins, t.draws,
                  t.averagePlacing, t.averageTurns);
    out += line;
  }
  return out;
}

std::string formatJson(const ArenaResult& result) {
  std::string out = "{\"battles\":";
  appendJsonNumber(out, result.battles);
  out += ",\"seed\":";
  appendJsonNumber(out, result.seed);
  out += ",\"robots\":[";
  char number[64];
  for (std::size_t i = 0; i < result.robots.size(); ++i) {
    const RobotTotals& t = result.robots[i];
    if (i != 0) out += ',';
    out += "{\"slot\":";
    appendJsonNumber(out, static_cast<long long>(i + 1));
    out += ",\"name\":";
    appendJsonString(out, t.name);
    out += ",\"wins\":";
    appendJsonNumber(out, t.wins);
    out += ",\"draws\":";
    appendJsonNumber(out, t.draws);
    std::snprintf(number, sizeof number, ",\"averagePlacing\":%.4f,\"averageTurns\":%.4f}", t.averagePlacing,
                  t.averageTurns);
    out += number;
  }
  out += "]}\n";
  return out;
}

}  // namespace kelvors::match
