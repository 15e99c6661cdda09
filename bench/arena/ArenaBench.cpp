// How fast the battle physics runs with a screen that draws nothing, as the
// robot simulator uses it.
#include <benchmark/benchmark.h>

#include "battle/Actions.h"
#include "battle/ArenaSetup.h"
#include "core/GameState.h"
#include "tools/arena/ArenaRun.h"

namespace kelvors {
namespace {

using arena::HeadlessMachine;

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

}  // namespace
}  // namespace kelvors
