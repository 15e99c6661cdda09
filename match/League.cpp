#include "match/League.h"

#include <algorithm>
#include <array>
#include <atomic>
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

// The pair with index `index` in the order (0,1), (0,2), ..., (1,2), ...
std::pair<int, int> pairAt(int robots, long long index) {
  int first = 0;
  long long left = index;
  while (left >= robots - 1 - first) {
    left -= robots - 1 - first;
    ++first;
  }
  return {first, first + 1 + static_cast<int>(left)};
}

// What one battle left for the tally: each robot's placing and whether the
// battle had a winner.
struct Fought {
  std::array<std::uint8_t, RosterSize> placing{};
  std::array<bool, RosterSize> won{};
};

// A unit of work: one pair's battles, run on one thread so that its two
// orders of slots are decoded once each, or one battle of a group.
struct Unit {
  bool group = false;
  long long index = 0;  // the pair, or the group
};

void appendNumber(std::string& out, double value, const char* format) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, format, value);
  out += buffer;
}

}  // namespace

long long leagueBattleCount(int robots, const LeagueOptions& options) {
  return pairCount(robots) * std::max(options.battles, 0) + (robots >= 2 ? std::max(options.groups, 0) : 0);
}

std::uint32_t leagueSeed(std::uint32_t seed, int kind, long long index, int battle) {
  std::uint64_t z = mix(static_cast<std::uint64_t>(seed) << 8 | static_cast<std::uint64_t>(kind & 0xFF));
  z = mix(z ^ static_cast<std::uint64_t>(index));
  z = mix(z ^ static_cast<std::uint64_t>(static_cast<std::uint32_t>(battle)));
  return static_cast<std::uint32_t>(z >> 32);
}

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

  std::vector<Unit> units;
  if (perPair > 0) {
    for (long long p = 0; p < pairs; ++p) units.push_back({false, p});
  }
  for (int g = 0; g < groups; ++g) units.push_back({true, g});
  // Battles of a pair are stored at pair * perPair + battle - 1, the groups'
  // after all of them.
  const long long pairBattles = pairs * perPair;
  std::vector<Fought> fought(static_cast<std::size_t>(pairBattles + groups));

  ArenaOptions arena;
  arena.maxTurns = options.maxTurns;
  arena.barriers = options.barriers;

  std::atomic<long long> done{0};
  auto keep = [](Fought& f, const BattleOutcome& outcome) {
    for (std::size_t s = 0; s < outcome.robots.size(); ++s) {
      f.placing[s] = static_cast<std::uint8_t>(outcome.robots[s].placing);
      f.won[s] = outcome.robots[s].won;
    }
  };
  // Every battle writes only its own entry of `fought`.
  runOnWorkers(
      units.size(), options.jobs, BattlesPerThread / static_cast<std::size_t>(std::max(perPair, 1)),
      [&](Workbench& bench, std::size_t u) {
        GameState& state = *bench.state;
        HeadlessMachine& machine = *bench.machine;
        std::vector<Robot> fighters;
        const Unit& unit = units[u];
        if (!unit.group) {
          const auto [a, b] = pairAt(robots, unit.index);
          // Odd battles give the first robot slot 1, which acts first in a
          // turn, even ones the second: all the odd ones run first.
          for (int order = 0; order < 2; ++order) {
            fighters = {entrants[static_cast<std::size_t>(order == 0 ? a : b)].robot,
                        entrants[static_cast<std::size_t>(order == 0 ? b : a)].robot};
            for (int battle = 1 + order; battle <= perPair; battle += 2) {
              // After the first of an order, the same two robots fight again.
              const BattleOutcome outcome =
                  runSeededBattle(state, machine, fighters, arena, battle,
                                  leagueSeed(options.seed, 1, unit.index, battle), battle > 1 + order);
              Fought& f = fought[static_cast<std::size_t>(unit.index * perPair + battle - 1)];
              keep(f, outcome);
              if (order == 1) {
                std::swap(f.placing[0], f.placing[1]);
                std::swap(f.won[0], f.won[1]);
              }
              done.fetch_add(1, std::memory_order_relaxed);
            }
          }
        } else {
          const std::vector<int> members = leagueGroup(robots, options.seed, static_cast<int>(unit.index));
          for (int m : members) fighters.push_back(entrants[static_cast<std::size_t>(m)].robot);
          const int battle = static_cast<int>(unit.index) + 1;
          const BattleOutcome outcome =
              runSeededBattle(state, machine, fighters, arena, battle, leagueSeed(options.seed, 2, unit.index, battle));
          keep(fought[static_cast<std::size_t>(pairBattles + unit.index)], outcome);
          done.fetch_add(1, std::memory_order_relaxed);
        }
      },
      [&](std::size_t) {
        if (counted) counted(done.load(std::memory_order_relaxed));
      });
  if (counted) counted(done.load());

  LeagueResult result;
  result.options = options;
  result.totalBattles = static_cast<int>(fought.size());
  result.robots.resize(entrants.size());
  for (std::size_t i = 0; i < entrants.size(); ++i) result.robots[i].label = entrants[i].label;

  std::vector<PairTally> tallies(static_cast<std::size_t>(pairs));
  for (long long p = 0; p < pairs; ++p) {
    const auto [a, b] = pairAt(robots, p);
    PairTally& t = tallies[static_cast<std::size_t>(p)];
    t.first = a;
    t.second = b;
    LeagueRobot& ra = result.robots[static_cast<std::size_t>(a)];
    LeagueRobot& rb = result.robots[static_cast<std::size_t>(b)];
    for (int battle = 0; battle < perPair; ++battle) {
      const Fought& f = fought[static_cast<std::size_t>(p * perPair + battle)];
      if (f.won[0]) {
        ++t.wins;
        ++ra.wins;
        ++rb.losses;
      } else if (f.won[1]) {
        ++t.losses;
        ++rb.wins;
        ++ra.losses;
      } else {
        ++t.draws;
        ++ra.draws;
        ++rb.draws;
      }
    }
    ra.battles += perPair;
    rb.battles += perPair;
  }
  // A battle of five counts, for each pair in it, as a win for the robot
  // that placed better and a draw for robots that placed the same.
  for (int g = 0; g < groups; ++g) {
    const std::vector<int> members = leagueGroup(robots, options.seed, g);
    const Fought& f = fought[static_cast<std::size_t>(pairBattles + g)];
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
        const long long index = static_cast<long long>(a) * (2LL * robots - a - 1) / 2 + (b - a - 1);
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
  result.pairs = tallies;

  RatingOptions rating;
  rating.bootstrapSamples = options.bootstrap;
  rating.seed = mix(static_cast<std::uint64_t>(options.seed) ^ 0xB0075791ull);
  const std::vector<Rating> ratings = rateWithIntervals(robots, tallies, rating);
  for (std::size_t i = 0; i < ratings.size(); ++i) result.robots[i].rating = ratings[i];

  result.ranking.resize(entrants.size());
  for (std::size_t i = 0; i < entrants.size(); ++i) result.ranking[i] = static_cast<int>(i);
  std::stable_sort(result.ranking.begin(), result.ranking.end(), [&](int a, int b) {
    return result.robots[static_cast<std::size_t>(a)].rating.rating >
           result.robots[static_cast<std::size_t>(b)].rating.rating;
  });
  return result;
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
  std::snprintf(line, sizeof line, " (%d in all), seed %u\n\n", result.totalBattles, o.seed);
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
    std::snprintf(line, sizeof line, "%4zu  %-*s %6.0f  %5.0f .. %-5.0f %6d %6d %6d %7d", rank + 1, width,
                  r.label.c_str(), r.rating.rating, r.rating.low, r.rating.high, r.wins, r.losses, r.draws, r.battles);
    out += line;
    if (groups) {
      std::snprintf(line, sizeof line, " %7d %7d", r.groupBattles, r.groupWins);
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
