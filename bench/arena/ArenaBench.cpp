// How fast the battle physics runs with a screen that draws nothing, as the
// robot simulator uses it, and whole arena runs of five robots.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/Actions.h"
#include "battle/ArenaSetup.h"
#include "core/GameState.h"
#include "files/RobotLocate.h"
#include "match/ArenaRun.h"

namespace kelvors {
namespace {

using match::HeadlessMachine;

// Five robots with full parts, set up as at a battle's start.
void setUp(Game& g) {
  for (auto& r : g.state.roster) {
    r.inUse = 1;
    r.armor = 50;
    r.firepower = 50;
    r.maxEnergy = 100;
    r.maxRockets = 100;
    r.maxCream = 100;
    r.rocketRange = 10;
  }
  g.state.settings.maxBarriers = 20;
  resetArena(g);
  g.state.arena.aliveCount = 0;
  placeRobots(g);
  placeBarriers(g);
}

// One MOVE, TURN and FIRE per robot and a flight step: the heaviest turn a
// battle sees. Robots are revived when they die so the work stays the same.
void BM_BattleTurn(benchmark::State& bench) {
  HeadlessMachine machine;
  GameState state;
  Game g{state, machine.io};
  state.settings.soundOn = false;
  state.rng.seed(1);
  setUp(g);
  for (auto _ : bench) {
    for (int slot = 0; slot < RosterSize; ++slot) {
      Robot& r = state.roster[static_cast<std::size_t>(slot)];
      if (r.alive == 0) {
        setUp(g);
        break;
      }
      stepRobot(g, slot, 0);
      turnRobot(g, slot, 1);
      launchRocket(g, slot);
      moveRockets(g);
      drawRobot(g, slot, PutMode::Copy);
    }
    moveRockets(g);
    benchmark::DoNotOptimize(state.arena);
  }
}
BENCHMARK(BM_BattleTurn);

void BM_StepIntoWall(benchmark::State& bench) {
  HeadlessMachine machine;
  GameState state;
  Game g{state, machine.io};
  resetArena(g);
  Robot& r = state.roster[0];
  r.alive = 1;
  r.x = 1;
  r.y = 1;
  r.armor = 100;  // no loss, so the robot never dies
  r.energy = 1000;
  for (auto _ : bench) {
    stepRobot(g, 0, 0);
    benchmark::DoNotOptimize(r.energy);
  }
}
BENCHMARK(BM_StepIntoWall);

// The five robots of bench/arena/robots, 20 battles with seed 7 one after
// the other on this thread: the run whose instructions per robot line the
// docs/performance.md gives.
void BM_FiveRobotRun(benchmark::State& bench, LineEngine engine) {
  std::vector<Robot> robots;
  for (const char* name : {"hunter", "scout", "counter", "sprayer", "turret"}) {
    std::string error;
    std::optional<Robot> robot =
        loadRobot(std::string(KELVORS_SOURCE_DIR) + "/bench/arena/robots/" + name + ".txt", error);
    if (!robot) {
      bench.SkipWithError(error.c_str());
      return;
    }
    robots.push_back(std::move(*robot));
  }
  match::ArenaOptions options;
  options.battles = 20;
  options.seed = 7;
  options.engine = engine;
  auto state = std::make_unique<GameState>();
  HeadlessMachine machine;
  for (auto _ : bench) {
    for (int battle = 1; battle <= options.battles; ++battle) {
      benchmark::DoNotOptimize(match::runBattle(*state, machine, robots, options, battle).turns);
    }
  }
}
BENCHMARK_CAPTURE(BM_FiveRobotRun, decoded, LineEngine::Decoded)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FiveRobotRun, reference, LineEngine::Reference)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kelvors
