#include "match/BattleRun.h"

#include "match/EventLog.h"

namespace kelvors::match {

std::uint32_t battleSeed(std::uint32_t seed, int battle) {
  // splitmix64 of the run's seed and the battle number.
  std::uint64_t z =
      (static_cast<std::uint64_t>(seed) << 32 | static_cast<std::uint32_t>(battle)) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<std::uint32_t>(z);
}

BattleOutcome runBattle(GameState& state, HeadlessMachine& machine, const std::vector<Robot>& robots,
                        const ArenaOptions& options, int battle, bool sameRobots) {
  return runSeededBattle(state, machine, robots, options, battle, battleSeed(options.seed, battle), sameRobots);
}

BattleOutcome runSeededBattle(GameState& state, HeadlessMachine& machine, const std::vector<Robot>& robots,
                              const ArenaOptions& options, int battle, std::uint32_t rngSeed, bool sameRobots) {
  BattleOutcome outcome;
  outcome.robots.resize(robots.size());

  // Every battle starts as the first battle after the robots were loaded.
  static const Robot none;
  for (int slot = 0; slot < RosterSize; ++slot) {
    Robot& r = state.roster[static_cast<std::size_t>(slot)];
    const Robot& from = static_cast<std::size_t>(slot) < robots.size() ? robots[static_cast<std::size_t>(slot)] : none;
    if (sameRobots) {
      copyAllButTexts(r, from);
    } else {
      r = from;
    }
    if (&from != &none) r.inUse = 1;
  }
  state.settings.maxBarriers = static_cast<std::uint8_t>(options.barriers);
  state.settings.traceOn = false;
  state.flags.battleRunning = true;
  state.rng.seed(rngSeed);

  Game game{state, machine.io};
  layOutBattle(game);

  BattleLog log(state, battle, options.log, outcome);
  machine.console.setOutputSink([&log](std::string_view text) { log.printed(text); });
  state.hits = options.log ? &log : nullptr;

  beginTurns(state, sameRobots);
  statusPass(game);
  log.noteDeaths();

  runTurns(game, log, options.engine, options.maxTurns);
  const bool winner = !state.flags.battleRunning;
  outcome.turns = winner ? state.battle.turnCounter - 1 : state.battle.turnCounter;
  log.end(winner, outcome.turns);
  machine.console.setOutputSink({});
  state.hits = nullptr;

  int left = 0;
  for (std::size_t slot = 0; slot < robots.size(); ++slot) left += state.roster[slot].alive != 0 ? 1 : 0;
  for (std::size_t slot = 0; slot < robots.size(); ++slot) {
    const Robot& r = state.roster[slot];
    RobotOutcome& o = outcome.robots[slot];
    if (r.alive != 0) {
      o.turns = outcome.turns;
      o.won = winner;
      o.drew = !winner;
      o.placing = winner ? 1 : left;
    } else {
      o.placing = r.placing;
      // With none left, the robots that fell in the last turn share the draw.
      o.drew = !winner && left == 0 && log.deathTurn(static_cast<int>(slot)) == state.battle.turnCounter;
    }
  }
  outcome.log = std::move(log.text());
  return outcome;
}

}  // namespace kelvors::match
