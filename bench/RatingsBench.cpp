// The league's ratings from made-up pair tallies: every pair of N robots of
// spread-out strengths has fought 20 battles drawn from the model. Run in a
// Release build, for N = 1,000 and 3,000 by default:
//   build/release/bench_ratings
// and the ten-thousand-robot league, 50 million pairs, with its memory:
//   /usr/bin/time -v build/release/bench_ratings --benchmark_filter='/10000/'
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "match/Ratings.h"

namespace {

using namespace kelvors::match;

std::uint64_t mix(std::uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

std::vector<PairTally> madeUpLeague(int robots) {
  std::vector<PairTally> pairs;
  pairs.reserve(static_cast<std::size_t>(robots) * static_cast<std::size_t>(robots - 1) / 2);
  std::uint64_t state = 12345;
  for (int a = 0; a < robots; ++a) {
    const double ea = 1000 + 1000.0 * a / robots;
    for (int b = a + 1; b < robots; ++b) {
      const double eb = 1000 + 1000.0 * b / robots;
      const double score = 1 / (1 + std::pow(10, (eb - ea) / 400));
      const double win = std::max(0.0, (score - 0.05) / 0.9);
      PairTally t{a, b, 0, 0, 0};
      for (int k = 0; k < 20; ++k) {
        const double u = static_cast<double>(mix(state++) >> 11) * 0x1.0p-53;
        if (u < 0.1) {
          ++t.draws;
        } else if ((u - 0.1) / 0.9 < win) {
          ++t.wins;
        } else {
          ++t.losses;
        }
      }
      pairs.push_back(t);
    }
  }
  return pairs;
}

void BM_LeagueRatings(benchmark::State& state) {
  const int robots = static_cast<int>(state.range(0));
  const std::vector<PairTally> pairs = madeUpLeague(robots);
  RatingOptions options;
  options.bootstrapSamples = 200;
  options.jobs = static_cast<int>(state.range(1));
  for (auto _ : state) {
    const std::vector<Rating> ratings = rateWithIntervals(robots, pairs, options);
    benchmark::DoNotOptimize(ratings.data());
  }
  state.counters["pairs"] = static_cast<double>(pairs.size());
}
BENCHMARK(BM_LeagueRatings)
    ->Args({1000, 2})
    ->Args({3000, 2})
    ->Args({10000, 2})
    ->Unit(benchmark::kSecond)
    ->Iterations(1)
    ->UseRealTime();

void BM_FitOnly(benchmark::State& state) {
  const int robots = static_cast<int>(state.range(0));
  const std::vector<PairTally> pairs = madeUpLeague(robots);
  for (auto _ : state) {
    const std::vector<double> ratings = fitRatings(robots, pairs, 1.0, nullptr, 2);
    benchmark::DoNotOptimize(ratings.data());
  }
}
BENCHMARK(BM_FitOnly)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
