// A league fought in shards and merged is the league fought in one run.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "match/League.h"
#include "match/LeagueReport.h"
#include "match/LeagueShards.h"
#include "tests/match/LeagueFixtures.h"

namespace kelvors::match {
namespace {

std::vector<LeagueEntrant> field() {
  std::vector<LeagueEntrant> robots = fixtures::smallField();
  robots.push_back(
      {fixtures::leagueRobot("Runner", {"MOVE", "IF AHEAD <> NOTHING", "TURN 2", "ENDIF"}, 10, 30), "Runner"});
  return robots;
}

LeagueOptions settings() {
  LeagueOptions o;
  o.battles = 4;
  o.groups = 7;
  o.seed = 31;
  o.maxTurns = 1200;
  o.bootstrap = 50;
  o.jobs = 2;
  return o;
}

std::vector<std::string> shardsOf(int n) {
  std::vector<std::string> parts;
  for (int k = 1; k <= n; ++k) {
    LeagueOptions o = settings();
    o.shard = k;
    o.shards = n;
    parts.push_back(formatLeagueShardJson(runLeague(field(), o)));
  }
  return parts;
}

std::optional<LeagueResult> merge(const std::vector<std::string>& texts, std::string& error) {
  std::vector<std::istringstream> streams;
  for (const std::string& t : texts) streams.emplace_back(t);
  std::vector<std::istream*> parts;
  std::vector<std::string> names;
  for (std::size_t i = 0; i < streams.size(); ++i) {
    parts.push_back(&streams[i]);
    names.push_back("part" + std::to_string(i + 1));
  }
  return mergeLeagueShards(parts, names, 1, error);
}

TEST(LeagueShards, MergedPartsAreTheWholeLeague) {
  const LeagueResult whole = runLeague(field(), settings());
  for (int n : {1, 2, 3, 5, 40}) {
    std::vector<std::string> parts = shardsOf(n);
    // The order of the parts does not matter.
    std::swap(parts.front(), parts.back());
    std::string error;
    const std::optional<LeagueResult> merged = merge(parts, error);
    ASSERT_TRUE(merged.has_value()) << n << ": " << error;
    EXPECT_EQ(formatLeagueJson(*merged), formatLeagueJson(whole)) << n;
    EXPECT_EQ(formatLeagueTable(*merged), formatLeagueTable(whole)) << n;
    EXPECT_EQ(leagueReportHtml(*merged), leagueReportHtml(whole)) << n;
  }
}

TEST(LeagueShards, EachShardFightsItsShareOnce) {
  long long battles = 0;
  for (int k = 1; k <= 4; ++k) {
    LeagueOptions o = settings();
    o.shard = k;
    o.shards = 4;
    const LeagueResult part = runLeague(field(), o);
    EXPECT_EQ(part.totalBattles, leagueBattleCount(6, o));
    battles += part.totalBattles;
  }
  EXPECT_EQ(battles, leagueBattleCount(6, settings()));
}

TEST(LeagueShards, PartsThatDoNotMakeOneLeagueAreRefused) {
  const std::vector<std::string> three = shardsOf(3);
  LeagueOptions other = settings();
  other.seed = 32;
  other.shard = 3;
  other.shards = 3;
  const std::string otherSeed = formatLeagueShardJson(runLeague(field(), other));
  struct Case {
    const char* what;
    std::vector<std::string> parts;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"a shard missing", {three[0], three[1]}, "fit"},
      {"a shard twice", {three[0], three[1], three[1]}, "twice"},
      {"another league's shard", {three[0], three[1], otherSeed}, "seed differs"},
      {"not JSON", {three[0], three[1], "{\"leagueShard\":"}, "not a part"},
      {"not a league", {three[0], three[1], "{\"robots\":[]}"}, "not a part"},
      {"a robot out of range",
       {three[0], three[1], three[2].substr(0, three[2].rfind(']') - 1) + "],[1,99,1,0,0]]}"},
       "robot 99"},
      {"a negative count",
       {three[0], three[1], three[2].substr(0, three[2].rfind(']') - 1) + "],[1,2,-1,0,0]]}"},
       "negative"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(merge(c.parts, error).has_value()) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
  }
}

}  // namespace
}  // namespace kelvors::match
