// Speed of the robot language and of headless battles: robot lines per
// second in a five-robot battle drawn on a screen that draws nothing, whole
// arena battles per second, and the pace of a battle as the player sees it:
// turns per second of the headless host's clock, which pays for the drawing
// as the adapter of the time did.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "battle/Battle.h"
#include "battle/ImageSetLoader.h"
#include "battle/Turn.h"
#include "match/ArenaRun.h"
#include "platform/HeadlessHost.h"

namespace {

using namespace kelvors;

Robot benchRobot(const std::string& name, const std::vector<std::string>& program, std::int16_t energy) {
  Robot r;
  r.inUse = 1;
  r.name = name;
  r.armor = 40;
  r.firepower = 20;
  r.maxEnergy = energy;
  r.maxMemory = static_cast<std::int16_t>(program.size());
  r.maxRockets = 100;
  r.maxCream = 20;
  r.rocketRange = 6;
  for (std::size_t i = 0; i < program.size(); ++i) r.program[i + 1] = program[i];
  return r;
}

// Five robots with the kinds of lines real programs have: sensors,
// conditions, loops, arithmetic, messages, movement and rockets.
std::vector<Robot> fiveRobots(std::int16_t energy) {
  return {
      benchRobot("Computer", {"Move", "Spill", "Fire", "Turn Random"}, energy),
      benchRobot("Hunter",
                 {"IF AHEAD = KELVOR", "FIRE", "ENDIF", "IF AHEAD <> NOTHING", "TURN RANDOM", "ENDIF", "MOVE",
                  "ADD C 1", "IF KELVORCOUNT > 0", "SEND GETX Scout", "ENDIF"},
                 energy),
      benchRobot("Scout",
                 {"REPEAT", "SCAN GETX GETY A", "ADD N 1", "IF BARRIERCOUNT > 2", "SETAIM RANDOM", "ENDIF",
                  "UNTIL N > 3", "N = 0", "B = GETBUFFER", "IF B <> 0", "GOSUB 14", "ENDIF", "DONE", "MOVE", "RETURN"},
                 energy),
      benchRobot(
          "Counter",
          {"ADD X 1", "SUBTRACT Y X", "IF X > 100", "X = 0", "ENDIF", "Z = NOTHINGCOUNT", "MOVE", "TURN 1", "GOTO 1"},
          energy),
      benchRobot("Sitter", {"IF AHEAD = KELVOR", "FIRE", "ENDIF", "TURN 1", "A = ROCKETSUPPLY", "B = ALIVE"}, energy),
  };
}

class CountingListener final : public TurnListener {
 public:
  void afterLine(int, int, bool) override { ++lines; }
  std::int64_t lines = 0;
};

void setUp(GameState& state, match::HeadlessMachine& machine, const std::vector<Robot>& robots, std::uint32_t seed) {
  for (std::size_t slot = 0; slot < robots.size(); ++slot) state.roster[slot] = robots[slot];
  state.rng.seed(seed);
  state.flags.battleRunning = true;
  Game game{state, machine.io};
  layOutBattle(game);
  beginTurns(state);
  statusPass(game);
}

// Robot lines per second: the battle turn alone, with robots sturdy enough
// to keep five of them fighting for a long time; lines decoded at the
// battle's start, or read token by token as the reference does.
void BM_RobotLines(benchmark::State& bench, LineEngine engine) {
  auto state = std::make_unique<GameState>();
  auto machine = std::make_unique<match::HeadlessMachine>();
  machine->console.setOutputSink([](std::string_view) {});
  const std::vector<Robot> robots = fiveRobots(30000 / 10);
  std::uint32_t seed = 1;
  setUp(*state, *machine, robots, seed);
  Game game{*state, machine->io};
  CountingListener listener;
  for (auto _ : bench) {
    if (state->arena.aliveCount < 2 || state->battle.turnCounter >= 20000) setUp(*state, *machine, robots, ++seed);
    runTurn(game, listener, engine);
  }
  bench.counters["lines/s"] = benchmark::Counter(static_cast<double>(listener.lines), benchmark::Counter::kIsRate);
  bench.counters["robots alive"] = state->arena.aliveCount;
}
BENCHMARK_CAPTURE(BM_RobotLines, decoded, LineEngine::Decoded);
BENCHMARK_CAPTURE(BM_RobotLines, reference, LineEngine::Reference);

// Whole battles as kelvors-arena runs them, without a log.
void BM_ArenaBattles(benchmark::State& bench, LineEngine engine) {
  auto state = std::make_unique<GameState>();
  auto machine = std::make_unique<match::HeadlessMachine>();
  const std::vector<Robot> robots = fiveRobots(16);
  match::ArenaOptions options;
  options.seed = 2026;
  options.engine = engine;
  int battle = 0;
  std::int64_t turns = 0;
  for (auto _ : bench) {
    const match::BattleOutcome outcome = match::runBattle(*state, *machine, robots, options, ++battle);
    turns += outcome.turns;
    benchmark::DoNotOptimize(outcome.winnerSlot);
  }
  bench.counters["battles/s"] = benchmark::Counter(static_cast<double>(battle), benchmark::Counter::kIsRate);
  bench.counters["turns/battle"] = static_cast<double>(turns) / std::max(battle, 1);
}
BENCHMARK_CAPTURE(BM_ArenaBattles, decoded, LineEngine::Decoded)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ArenaBattles, reference, LineEngine::Reference)->Unit(benchmark::kMillisecond);

// A five-robot battle at 100 % in the headless host for `seconds` of its
// clock, with the adapter drawing `kilobytes` a second (0: at once).
void BM_BattlePace(benchmark::State& bench) {
  const auto kilobytes = static_cast<std::uint32_t>(bench.range(0));
  const int seconds = static_cast<int>(bench.range(1));
  double turnsPerSecond = 0;
  for (auto _ : bench) {
    HostOptions options;
    options.workFolder = KELVORS_GAME_DIR;
    options.seed = 2026;
    options.videoBytesPerSecond = kilobytes * 1024;
    // Start from the statistics page, abort after the time, leave the
    // final statistics page.
    options.keyLines = {"Space", "wait " + std::to_string(seconds * 1000), "Esc", "Y", "Enter"};
    HeadlessHost host(options, loadKeyScript(options));
    auto state = std::make_unique<GameState>();
    Game game{*state, host.platform()};
    if (loadImageSet(host.platform().files, state->images) != ImageLoadResult::Ok) {
      bench.SkipWithError("kelvors.img not found in " KELVORS_GAME_DIR);
      return;
    }
    const std::vector<Robot> robots = fiveRobots(30000 / 10);
    for (std::size_t slot = 0; slot < robots.size(); ++slot) state->roster[slot] = robots[slot];
    state->rng.seed(2026);
    state->flags.battleRunning = true;
    host.video().setMode(VideoMode::Graphics);
    runBattle(game);
    turnsPerSecond = state->battle.turnCounter / static_cast<double>(seconds);
    bench.counters["other ms"] = static_cast<double>(host.clock().elapsedMs()) - seconds * 1000.0;
    bench.counters["robots alive"] = state->arena.aliveCount;
  }
  bench.counters["turns/s"] = turnsPerSecond;
}
BENCHMARK(BM_BattlePace)
    ->ArgNames({"KB/s", "s"})
    ->Args({DefaultVideoBytesPerSecond / 1024, 20})
    ->Args({0, 5})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
