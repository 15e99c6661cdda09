// A league: every pair of robots fights a number of one-on-one battles (and,
// if asked, random groups of five fight as in the game), spread over
// threads, and the results are rated. Every battle's seed comes from the
// league's seed and the battle's place in the league, so the results are
// the same whatever the number of threads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/Robot.h"
#include "match/Ratings.h"

namespace kelvors::match {

struct LeagueEntrant {
  Robot robot;        // as loaded, named after its file
  std::string label;  // unique within the league: the name, or the path when names repeat
};

struct LeagueOptions {
  int battles = 20;  // a pair
  int groups = 0;    // battles of five robots drawn at random
  std::uint32_t seed = 0;
  std::uint32_t maxTurns = 5000;
  int barriers = 20;
  int jobs = 1;
  int bootstrap = 200;  // samples for the intervals
  // The part of the league to fight, for a league split over machines:
  // shard k of n fights the pairs and groups whose place in the league is
  // k - 1 modulo n, with the seeds the whole league gives them.
  int shard = 1;
  int shards = 1;
  // Seed each pair's battles by its place in the order robots arrive in
  // (arrivalPairIndex) rather than in the league's own order: the seeds of
  // a ladder, where robots come one after another, so that a league of its
  // robots fights the very same battles.
  bool arrivalSeeds = false;
};

struct LeagueRobot {
  std::string label;
  Rating rating;
  // One-on-one battles.
  std::int64_t wins = 0;
  std::int64_t losses = 0;
  std::int64_t draws = 0;
  std::int64_t battles = 0;
  // Battles of five.
  std::int64_t groupBattles = 0;
  std::int64_t groupWins = 0;
};

struct LeagueResult {
  LeagueOptions options;
  std::vector<LeagueRobot> robots;  // in the order given
  std::vector<int> ranking;         // indices into robots, best rating first
  // What the ratings were fitted to: one tally per pair that met, the
  // battles of five reduced to pairs (who outlasted whom).
  std::vector<PairTally> pairs;
  std::int64_t totalBattles = 0;
};

// The place of the pair of robots a < b in the league's order of pairs,
// (0,1), (0,2), ..., (1,2), ...: where its tally stands.
long long leaguePairIndex(int robots, int a, int b);

// Battles the league fights: pairs times battles, plus the groups; of a
// shard, its part of them.
long long leagueBattleCount(int robots, const LeagueOptions& options);

// The seed of a battle: `kind` 1 for a pair's battle (`index` the pair,
// `battle` 1-based), 2 for a group's battle, 3 for the draw of a group.
std::uint32_t leagueSeed(std::uint32_t seed, int kind, long long index, int battle);

// The pair of robots `first` < `second` numbered in the order (0,1), (0,2),
// (1,2), (0,3), ...: a robot that comes later changes no earlier number.
long long arrivalPairIndex(int first, int second);

// The robots of group battle `group` (0-based): five (or all, when fewer)
// distinct indices in slot order.
std::vector<int> leagueGroup(int robots, std::uint32_t seed, int group);

// Runs the league, or its shard. A whole league is rated; a shard only
// counts its battles, for mergeLeagueShards to add up and rate. `counted`, when given, is called on the calling thread
// now and then with the number of battles fought so far; the calling
// thread sleeps between the calls.
LeagueResult runLeague(const std::vector<LeagueEntrant>& entrants, const LeagueOptions& options,
                       const std::function<void(long long)>& counted = {});

// Labels for robots of these names and paths: the name, unless another
// robot has it too, then the file's folder and name ("g07/ALPHA.txt"), and
// a number after a label that is still taken.
std::vector<std::string> leagueLabels(const std::vector<std::string>& names, const std::vector<std::string>& paths);

// Rates a league from its tallies: the ratings, their intervals and the
// ranking.
void rateLeague(LeagueResult& result);

std::string formatLeagueTable(const LeagueResult& result);
std::string formatLeagueJson(const LeagueResult& result);

}  // namespace kelvors::match
