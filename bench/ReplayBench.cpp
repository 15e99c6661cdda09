// How fast the replay viewer reaches any moment of a long battle: a battle
// of 5,000 turns between random robots, opened once, then jumps to its end
// and back into its middle, with and without the screen copies the window
// keeps. Run by hand (see docs/replay.md):
//   build/release/bench_replay
#include <benchmark/benchmark.h>

#include <memory>

#include "match/ArenaRun.h"
#include "match/RandomRobots.h"
#include "match/Timeline.h"
#include "platform/PixelGraphics.h"

namespace {

using namespace kelvors;

// Three random robots that fight the whole 5,000 turns without a winner.
match::LoadedReplay longBattle() {
  robotgen::SeededBytes bytes(5);
  Replay r;
  r.seed = 9;
  for (int i = 0; i < 3; ++i) {
    const Robot robot = robotgen::randomRobot(bytes);
    r.robots.push_back({robotgen::RobotNames[i], RobotFileKind::Source, false, robotgen::robotSourceText(robot), 0, 0});
  }
  ReplayBattle b;
  b.rng = match::battleSeed(r.seed, 1);
  r.battles.push_back(b);
  std::string error;
  return *match::loadReplayText(formatReplay(r), error);
}

// The screen copies of the window: the whole page, as the viewer keeps it.
match::ScreenKeeper pageCopies(Graphics& gr) {
  match::ScreenKeeper keeper;
  keeper.capture = [&gr] {
    std::vector<std::uint8_t> image(gr.imageSize(0, 0, Graphics::Width - 1, Graphics::Height - 1));
    gr.getImage(0, 0, Graphics::Width - 1, Graphics::Height - 1, image.data());
    return image;
  };
  keeper.restore = [&gr](const std::vector<std::uint8_t>& image) { gr.putImage(0, 0, image, PutMode::Copy); };
  return keeper;
}

struct Drawn {
  match::HeadlessMachine quiet;
  PixelGraphics graphics;
  Platform io{quiet.console, graphics,    quiet.video,   quiet.keyboard, quiet.speaker,
              quiet.clock,   quiet.files, quiet.printer, quiet.out};
};

void jumps(benchmark::State& bench, bool drawn) {
  const match::LoadedReplay loaded = longBattle();
  auto state = std::make_unique<GameState>();
  auto machine = std::make_unique<Drawn>();
  Game game{*state, drawn ? machine->io : machine->quiet.io};
  match::Timeline timeline(game, loaded, 1, 16, drawn ? pageCopies(machine->graphics) : match::ScreenKeeper{});
  if (timeline.totalTurns() != 5000) bench.SkipWithError("the battle is not 5,000 turns long");
  const std::uint64_t end = timeline.totalLines();
  // The furthest a jump can be from a copy: the last line before the next.
  const std::uint64_t middle = timeline.turnEnd(2512) - 1;
  for (auto _ : bench) {
    timeline.seekLine(end);
    timeline.seekLine(middle);
    benchmark::DoNotOptimize(state->roster[0].energy);
  }
  bench.counters["lines"] = static_cast<double>(end);
}

void BM_JumpEndAndBack(benchmark::State& bench) { jumps(bench, false); }
void BM_JumpEndAndBackDrawn(benchmark::State& bench) { jumps(bench, true); }

// Opening: the battle fought through once, the copies taken.
void BM_OpenLongBattle(benchmark::State& bench) {
  const match::LoadedReplay loaded = longBattle();
  auto state = std::make_unique<GameState>();
  auto machine = std::make_unique<Drawn>();
  Game game{*state, machine->io};
  for (auto _ : bench) {
    match::Timeline timeline(game, loaded, 1, 16, pageCopies(machine->graphics));
    benchmark::DoNotOptimize(timeline.totalLines());
  }
}

BENCHMARK(BM_JumpEndAndBack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JumpEndAndBackDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenLongBattle)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
