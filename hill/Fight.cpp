#include "hill/Fight.h"

#include <algorithm>

#include "match/BattleRun.h"
#include "match/League.h"

namespace kelvors::hill {

std::uint32_t hillBattleSeed(std::uint32_t hillSeed, std::int64_t first, std::int64_t second, int number) {
  return match::leagueSeed(hillSeed, 1,
                           match::arrivalPairIndex(static_cast<int>(first - 1), static_cast<int>(second - 1)), number);
}

std::vector<StoredBattle> fightPair(match::Workbench& bench, const HillSettings& settings, const Robot& first,
                                    const Robot& second, std::int64_t firstId, std::int64_t secondId, int from,
                                    int to) {
  match::ArenaOptions arena;
  arena.maxTurns = settings.maxTurns;
  arena.barriers = settings.barriers;
  std::vector<StoredBattle> fought;
  // The robots are copied once for each order, not once a battle.
  for (int order = 0; order < 2; ++order) {
    const std::vector<Robot> fighters =
        order == 0 ? std::vector<Robot>{first, second} : std::vector<Robot>{second, first};
    // After the first of an order, the same two robots fight again on this
    // bench, and nothing else has fought on it between.
    bool again = false;
    for (int n = from; n <= to; ++n) {
      if ((n % 2 == 1) != (order == 0)) continue;
      const match::BattleOutcome outcome = match::runSeededBattle(
          *bench.state, *bench.machine, fighters, arena, n, hillBattleSeed(settings.seed, firstId, secondId, n), again);
      again = true;
      const bool firstWon = outcome.robots[order == 0 ? 0 : 1].won;
      const bool secondWon = outcome.robots[order == 0 ? 1 : 0].won;
      fought.push_back({0, firstId, secondId, n, firstWon ? 1 : secondWon ? 2 : 0, outcome.turns});
    }
  }
  std::sort(fought.begin(), fought.end(),
            [](const StoredBattle& x, const StoredBattle& y) { return x.number < y.number; });
  return fought;
}

}  // namespace kelvors::hill
