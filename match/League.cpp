#include "match/League.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include "core/GameState.h"
#include "match/BattleRun.h"
#include "match/Json.h"
#include "match/WorkerPool.h"

namespace kelvors::match {

namespace {

std::uint64_t mix(std::uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

long long pairCount(int robots) { return static_cast<long long>(robots) * (robots - 1) / 2; }

// Where the pairs of robot `first` begin in the order of pairAt.
long long pairsBefore(int robots, long long first) { return first * (2LL * robots - first - 1) / 2; }

// The pair with index `index` in the order (0,1), (0,2), ..., (1,2), ...,
// found from the root of the quadratic pairsBefore, then set right where
// rounding left it one off.
std::pair<int, int> pairAt(int robots, long long index) {
  const double n = robots;
  const double root = std::sqrt((2 * n - 1) * (2 * n - 1) - 8.0 * static_cast<double>(index));
  auto first = static_cast<long long>(std::max(0.0, std::floor((2 * n - 1 - root) / 2)));
  while (first > 0 && pairsBefore(robots, first) > index) --first;
  while (first + 1 < robots && pairsBefore(robots, first + 1) <= index) ++first;
  return {static_cast<int>(first), static_cast<int>(first + 1 + index - pairsBefore(robots, first))};
}

// What one battle left for the tally: each robot's placing and whether the
// battle had a winner.
struct Fought {
  std::array<std::uint8_t, RosterSize> placing{};
  std::array<bool, RosterSize> won{};
};

void appendNumber(std::string& out, double value, const char* format) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, format, value);
  out += buffer;
}

}  // namespace

namespace {

// How many of the first `count` places k - 1 modulo n has.
long long placesOfShard(long long count, int shard, int shards) {
  const long long k = shard - 1;
  return count > k ? (count - k + shards - 1) / shards : 0;
}

bool inShard(long long place, const LeagueOptions& options) {
  return options.shards <= 1 || place % options.shards == options.shard - 1;
}

}  // namespace

long long leaguePairIndex(int robots, int a, int b) { return pairsBefore(robots, a) + (b - a - 1); }

long long leagueBattleCount(int robots, const LeagueOptions& options) {
  const long long pairUnits = options.battles > 0 ? pairCount(robots) : 0;
  const long long groups = robots >= 2 ? std::max(options.groups, 0) : 0;
  if (options.shards <= 1) return pairUnits * options.battles + groups;
  const long long ownPairs = placesOfShard(pairUnits, options.shard, options.shards);
  const long long ownUnits = placesOfShard(pairUnits + groups, options.shard, options.shards);
  return ownPairs * options.battles + (ownUnits - ownPairs);
}

std::uint32_t leagueSeed(std::uint32_t seed, int kind, long long index, int battle) {
  std::uint64_t z = mix(static_cast<std::uint64_t>(seed) << 8 | static_cast<std::uint64_t>(kind & 0xFF));
  z = mix(z ^ static_cast<std::uint64_t>(index));
  z = mix(z ^ static_cast<std::uint64_t>(static_cast<std::uint32_t>(battle)));
  return static_cast<std::uint32_t>(z >> 32);
}

long long arrivalPairIndex(int first, int second) { return static_cast<long long>(second) * (second - 1) / 2 + first; }

std::vector<int> leagueGroup(int robots, std::uint32_t seed, int group) {
  std::vector<int> all(static_cast<std::size_t>(std::max(robots, 0)));
  for (int i = 0; i < robots; ++i) all[static_cast<std::size_t>(i)] = i;
  std::uint64_t state = mix(static_cast<std::uint64_t>(leagueSeed(seed, 3, group, 0)) << 1 | 1);
  const int take = std::min(robots, RosterSize);
  // The first `take` steps of a Fisher-Yates shuffle.
  for (int i = 0; i < take; ++i) {
    state = mix(state);
    const auto span = static_cast<std::uint64_t>(robots - i);
    const int j = i + static_cast<int>(((state >> 32) * span) >> 32);
    std::swap(all[static_cast<std::size_t>(i)], all[static_cast<std::size_t>(j)]);
  }
  all.resize(static_cast<std::size_t>(take));
  return all;
}

std::vector<std::string> leagueLabels(const std::vector<std::string>& names, const std::vector<std::string>& paths) {
  std::map<std::string, int> uses;
  for (const std::string& name : names) ++uses[name];
  std::vector<std::string> labels;
  std::map<std::string, int> seen;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::string label = names[i];
    if (uses[names[i]] > 1 && i < paths.size()) {
      // The file and the folder it is in: enough to tell apart robots of
      // the same name kept in folders of their own, and short.
      const std::filesystem::path path(paths[i]);
      const std::string folder = path.parent_path().filename().string();
      label = folder;
      if (!label.empty()) label += '/';
      label += path.filename().string();
    }
    // The same file twice still needs two labels.
    if (const int n = ++seen[label]; n > 1) {
      label += '#';
      label += std::to_string(n);
    }
    labels.push_back(std::move(label));
  }
  return labels;
}

LeagueResult runLeague(const std::vector<LeagueEntrant>& entrants, const LeagueOptions& options,
                       const std::function<void(long long)>& counted) {
  const int robots = static_cast<int>(entrants.size());
  const int perPair = std::max(options.battles, 0);
  const long long pairs = robots >= 2 ? pairCount(robots) : 0;
  const int groups = robots >= 2 ? std::max(options.groups, 0) : 0;

  // A unit of work is one pair's battles, run on one thread so that its
  // two orders of slots are decoded once each, or one battle of a group.
  // A pair's battles are counted into its tally as they end: nothing is
  // kept of a battle but what a group's battle needs for its pairs.
  const long long pairUnits = perPair > 0 ? pairs : 0;
  std::vector<PairTally> tallies(static_cast<std::size_t>(pairs));
  std::vector<Fought> groupFought(static_cast<std::size_t>(groups));
  // The units this run fights, by their place in the league.
  const long long allUnits = pairUnits + groups;
  const int shards = std::max(options.shards, 1);
  const int shard = std::clamp(options.shard, 1, shards);
  const long long ownUnits = placesOfShard(allUnits, shard, shards);

  ArenaOptions arena;
  arena.maxTurns = options.maxTurns;
  arena.barriers = options.barriers;

  std::atomic<long long> done{0};
  // Every unit writes only its own tally, or its own group's entry.
  runOnWorkers(
      static_cast<std::size_t>(ownUnits), options.jobs,
      [&](Workbench& bench, std::size_t item) {
        const auto u = static_cast<std::size_t>(static_cast<long long>(item) * shards + (shard - 1));
        GameState& state = *bench.state;
        HeadlessMachine& machine = *bench.machine;
        std::vector<Robot> fighters;
        if (static_cast<long long>(u) < pairUnits) {
          const auto index = static_cast<long long>(u);
          const auto [a, b] = pairAt(robots, index);
          PairTally& t = tallies[u];
          const long long seedIndex = options.arrivalSeeds ? arrivalPairIndex(a, b) : index;
          // Odd battles give the first robot slot 1, which acts first in a
          // turn, even ones the second: all the odd ones run first.
          for (int order = 0; order < 2; ++order) {
            fighters = {entrants[static_cast<std::size_t>(order == 0 ? a : b)].robot,
                        entrants[static_cast<std::size_t>(order == 0 ? b : a)].robot};
            for (int battle = 1 + order; battle <= perPair; battle += 2) {
              // After the first of an order, the same two robots fight again.
              const BattleOutcome outcome =
                  runSeededBattle(state, machine, fighters, arena, battle,
                                  leagueSeed(options.seed, 1, seedIndex, battle), battle > 1 + order);
              const bool firstWon = outcome.robots[order == 0 ? 0 : 1].won;
              const bool secondWon = outcome.robots[order == 0 ? 1 : 0].won;
              if (firstWon) {
                ++t.wins;
              } else if (secondWon) {
                ++t.losses;
              } else {
                ++t.draws;
              }
              done.fetch_add(1, std::memory_order_relaxed);
            }
          }
        } else {
          const long long group = static_cast<long long>(u) - pairUnits;
          const std::vector<int> members = leagueGroup(robots, options.seed, static_cast<int>(group));
          for (int m : members) fighters.push_back(entrants[static_cast<std::size_t>(m)].robot);
          const int battle = static_cast<int>(group) + 1;
          const BattleOutcome outcome =
              runSeededBattle(state, machine, fighters, arena, battle, leagueSeed(options.seed, 2, group, battle));
          Fought& f = groupFought[static_cast<std::size_t>(group)];
          for (std::size_t s = 0; s < outcome.robots.size(); ++s) {
            f.placing[s] = static_cast<std::uint8_t>(outcome.robots[s].placing);
            f.won[s] = outcome.robots[s].won;
          }
          done.fetch_add(1, std::memory_order_relaxed);
        }
      },
      [&](std::size_t) {
        if (counted) counted(done.load(std::memory_order_relaxed));
      },
      // A pair's battles are one item.
      BattlesPerThread / static_cast<std::size_t>(std::max(perPair, 1)));
  if (counted) counted(done.load());

  LeagueResult result;
  result.options = options;
  result.totalBattles = leagueBattleCount(robots, options);
  result.robots.resize(entrants.size());
  for (std::size_t i = 0; i < entrants.size(); ++i) result.robots[i].label = entrants[i].label;

  for (long long p = 0; p < pairs; ++p) {
    const auto [a, b] = pairAt(robots, p);
    PairTally& t = tallies[static_cast<std::size_t>(p)];
    t.first = a;
    t.second = b;
    LeagueRobot& ra = result.robots[static_cast<std::size_t>(a)];
    LeagueRobot& rb = result.robots[static_cast<std::size_t>(b)];
    ra.wins += t.wins;
    ra.losses += t.losses;
    ra.draws += t.draws;
    rb.wins += t.losses;
    rb.losses += t.wins;
    rb.draws += t.draws;
    if (p < pairUnits && inShard(p, options)) {
      ra.battles += perPair;
      rb.battles += perPair;
    }
  }
  // A battle of five counts, for each pair in it, as a win for the robot
  // that placed better and a draw for robots that placed the same.
  for (int g = 0; g < groups; ++g) {
    if (!inShard(pairUnits + g, options)) continue;
    const std::vector<int> members = leagueGroup(robots, options.seed, g);
    const Fought& f = groupFought[static_cast<std::size_t>(g)];
    for (std::size_t x = 0; x < members.size(); ++x) {
      LeagueRobot& r = result.robots[static_cast<std::size_t>(members[x])];
      ++r.groupBattles;
      r.groupWins += f.won[x] ? 1 : 0;
      for (std::size_t y = x + 1; y < members.size(); ++y) {
        int a = members[x];
        int b = members[y];
        int pa = f.placing[x];
        int pb = f.placing[y];
        if (a > b) {
          std::swap(a, b);
          std::swap(pa, pb);
        }
        // The pair's index in the order of pairAt.
        const long long index = leaguePairIndex(robots, a, b);
        PairTally& t = tallies[static_cast<std::size_t>(index)];
        if (pa < pb) {
          ++t.wins;
        } else if (pb < pa) {
          ++t.losses;
        } else {
          ++t.draws;
        }
      }
    }
  }
  result.pairs = std::move(tallies);

  result.ranking.resize(entrants.size());
  for (std::size_t i = 0; i < entrants.size(); ++i) result.ranking[i] = static_cast<int>(i);
  if (shards == 1) rateLeague(result);
  return result;
}

void rateLeague(LeagueResult& result) {
  const LeagueOptions& options = result.options;
  const int robots = static_cast<int>(result.robots.size());
  RatingOptions rating;
  rating.bootstrapSamples = options.bootstrap;
  rating.seed = mix(static_cast<std::uint64_t>(options.seed) ^ 0xB0075791ull);
  rating.jobs = options.jobs;
  const std::vector<Rating> ratings = rateWithIntervals(robots, result.pairs, rating);
  for (std::size_t i = 0; i < ratings.size(); ++i) result.robots[i].rating = ratings[i];

  result.ranking.resize(result.robots.size());
  for (std::size_t i = 0; i < result.robots.size(); ++i) result.ranking[i] = static_cast<int>(i);
  std::stable_sort(result.ranking.begin(), result.ranking.end(), [&](int a, int b) {
    return result.robots[static_cast<std::size_t>(a)].rating.rating >
           result.robots[static_cast<std::size_t>(b)].rating.rating;
  });
}

std::string formatLeagueTable(const LeagueResult& result) {
  const LeagueOptions& o = result.options;
  std::string out;
  char line[256];
  std::snprintf(line, sizeof line, "League of %zu robots: %d battle%s a pair", result.robots.size(), o.battles,
                o.battles == 1 ? "" : "s");
  out += line;
  if (o.groups > 0) {
    std::snprintf(line, sizeof line, ", %d battle%s of five", o.groups, o.groups == 1 ? "" : "s");
    out += line;
  }
  std::snprintf(line, sizeof line, " (%lld in all), seed %u\n\n", static_cast<long long>(result.totalBattles), o.seed);
  out += line;

  int width = 5;
  for (const LeagueRobot& r : result.robots) width = std::max(width, static_cast<int>(r.label.size()));
  const bool groups = o.groups > 0;
  std::snprintf(line, sizeof line, "%4s  %-*s %6s  %-13s %6s %6s %6s %7s", "Rank", width, "Robot", "Rating",
                "95% interval", "Wins", "Losses", "Draws", "Battles");
  out += line;
  if (groups) {
    std::snprintf(line, sizeof line, " %7s %7s", "Fives", "5-wins");
    out += line;
  }
  out += '\n';
  for (std::size_t rank = 0; rank < result.ranking.size(); ++rank) {
    const LeagueRobot& r = result.robots[static_cast<std::size_t>(result.ranking[rank])];
    std::snprintf(line, sizeof line, "%4zu  %-*s %6.0f  %5.0f .. %-5.0f %6lld %6lld %6lld %7lld", rank + 1, width,
                  r.label.c_str(), r.rating.rating, r.rating.low, r.rating.high, static_cast<long long>(r.wins),
                  static_cast<long long>(r.losses), static_cast<long long>(r.draws), static_cast<long long>(r.battles));
    out += line;
    if (groups) {
      std::snprintf(line, sizeof line, " %7lld %7lld", static_cast<long long>(r.groupBattles),
                    static_cast<long long>(r.groupWins));
      out += line;
    }
    out += '\n';
  }
  return out;
}

std::string formatLeagueJson(const LeagueResult& result) {
  const LeagueOptions& o = result.options;
  std::string out = "{\"league\":{\"robots\":" + std::to_string(result.robots.size()) +
                    ",\"battlesPerPair\":" + std::to_string(o.battles) + ",\"groups\":" + std::to_string(o.groups) +
                    ",\"battles\":" + std::to_string(result.totalBattles) + ",\"seed\":" + std::to_string(o.seed) +
                    ",\"maxTurns\":" + std::to_string(o.maxTurns) + ",\"barriers\":" + std::to_string(o.barriers) +
                    ",\"bootstrap\":" + std::to_string(o.bootstrap) + "},\"ranking\":[";
  for (std::size_t rank = 0; rank < result.ranking.size(); ++rank) {
    const int index = result.ranking[rank];
    const LeagueRobot& r = result.robots[static_cast<std::size_t>(index)];
    if (rank != 0) out += ',';
    out += "{\"rank\":" + std::to_string(rank + 1) + ",\"robot\":" + std::to_string(index + 1) + ",\"label\":";
    appendJsonString(out, r.label);
    appendNumber(out, r.rating.rating, ",\"rating\":%.1f");
    appendNumber(out, r.rating.low, ",\"low\":%.1f");
    appendNumber(out, r.rating.high, ",\"high\":%.1f");
    out += ",\"wins\":" + std::to_string(r.wins) + ",\"losses\":" + std::to_string(r.losses) +
           ",\"draws\":" + std::to_string(r.draws) + ",\"battles\":" + std::to_string(r.battles);
    if (o.groups > 0) {
      out += ",\"groupBattles\":" + std::to_string(r.groupBattles) + ",\"groupWins\":" + std::to_string(r.groupWins);
    }
    out += '}';
  }
  // Robots are numbered from 1 in the order given.
  out += "],\"pairs\":[";
  for (std::size_t p = 0; p < result.pairs.size(); ++p) {
    const PairTally& t = result.pairs[p];
    if (p != 0) out += ',';
    out += "{\"first\":" + std::to_string(t.first + 1) + ",\"second\":" + std::to_string(t.second + 1) +
           ",\"wins\":" + std::to_string(t.wins) + ",\"losses\":" + std::to_string(t.losses) +
           ",\"draws\":" + std::to_string(t.draws) + "}";
  }
  out += "]}\n";
  return out;
}

}  // namespace kelvors::match
