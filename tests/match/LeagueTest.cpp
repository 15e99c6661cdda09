#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "match/League.h"
#include "match/LeagueReport.h"
#include "match/Ratings.h"
#include "tests/match/LeagueFixtures.h"
#include "tests/support/RobotBuilder.h"

namespace kelvors::match {
namespace {

using fixtures::modelTallies;

std::vector<double> scores(int robots, const std::vector<PairTally>& pairs) {
  std::vector<double> score(static_cast<std::size_t>(robots), 0);
  for (const PairTally& t : pairs) {
    score[static_cast<std::size_t>(t.first)] += t.wins + 0.5 * t.draws;
    score[static_cast<std::size_t>(t.second)] += t.losses + 0.5 * t.draws;
  }
  return score;
}

double meanWidth(const std::vector<Rating>& ratings) {
  double sum = 0;
  for (const Rating& r : ratings) sum += r.high - r.low;
  return sum / static_cast<double>(ratings.size());
}

TEST(Ratings, FindTheStrengthsTheResultsCameFrom) {
  const std::vector<double> elo = {1200, 1350, 1500, 1650, 1800, 1950};
  const std::vector<double> fitted = fitRatings(6, modelTallies(elo, 2000, 3, 0.0), 1.0);
  for (std::size_t i = 1; i < elo.size(); ++i) {
    EXPECT_GT(fitted[i], fitted[i - 1]) << i;
    // The differences, not the level: the mean is set to 1500.
    EXPECT_NEAR(fitted[i] - fitted[0], elo[i] - elo[0], 25) << i;
  }
  EXPECT_NEAR(std::accumulate(fitted.begin(), fitted.end(), 0.0) / 6, 1500, 1e-6);
}

TEST(Ratings, OrderOfARoundRobinIsTheOrderOfItsScores) {
  // With the same number of battles for every pair, the fitted order is
  // the order of wins plus half the draws, whatever the results.
  for (std::uint32_t seed = 1; seed <= 5; ++seed) {
    std::mt19937 random(seed);
    std::vector<PairTally> pairs;
    for (int a = 0; a < 9; ++a) {
      for (int b = a + 1; b < 9; ++b) {
        const int wins = static_cast<int>(random() % 21);
        const int draws = static_cast<int>(random() % static_cast<unsigned>(21 - wins));
        pairs.push_back({a, b, wins, 20 - wins - draws, draws});
      }
    }
    const std::vector<double> rating = fitRatings(9, pairs, 1.0);
    const std::vector<double> score = scores(9, pairs);
    for (int i = 0; i < 9; ++i) {
      for (int j = 0; j < 9; ++j) {
        if (score[static_cast<std::size_t>(i)] > score[static_cast<std::size_t>(j)]) {
          EXPECT_GT(rating[static_cast<std::size_t>(i)], rating[static_cast<std::size_t>(j)]) << seed;
        }
      }
    }
  }
}

TEST(Ratings, EveryBattleLostOrWonStillGivesAFiniteRating) {
  // Robot 0 loses everything, robot 3 wins everything.
  std::vector<PairTally> pairs = {{0, 1, 0, 20, 0}, {0, 2, 0, 20, 0}, {0, 3, 0, 20, 0},
                                  {1, 2, 10, 8, 2}, {1, 3, 0, 20, 0}, {2, 3, 0, 20, 0}};
  const std::vector<Rating> ratings = rateWithIntervals(4, pairs, {1.0, 100, 5});
  for (const Rating& r : ratings) {
    EXPECT_TRUE(std::isfinite(r.rating) && std::isfinite(r.low) && std::isfinite(r.high));
    EXPECT_LE(r.low, r.rating + 1e-9);
    EXPECT_GE(r.high, r.rating - 1e-9);
  }
  EXPECT_LT(ratings[0].rating, ratings[1].rating);
  EXPECT_GT(ratings[3].rating, ratings[2].rating);
}

TEST(Ratings, IntervalsShrinkAsBattlesGrowAndHoldTheTruth) {
  const std::vector<double> elo = {1300, 1450, 1500, 1550, 1700};
  const std::vector<Rating> few = rateWithIntervals(5, modelTallies(elo, 20, 9), {1.0, 300, 1});
  const std::vector<Rating> many = rateWithIntervals(5, modelTallies(elo, 500, 9), {1.0, 300, 1});
  for (std::size_t i = 0; i < elo.size(); ++i) EXPECT_LT(many[i].high - many[i].low, few[i].high - few[i].low) << i;
  // Twenty-five times the battles: about a fifth of the width.
  EXPECT_LT(meanWidth(many), meanWidth(few) * 0.35);
  // The true strengths (their mean is 1500) lie inside the intervals, but
  // for the odd one a 95 % interval may miss.
  int missed = 0;
  for (std::size_t i = 0; i < elo.size(); ++i) missed += few[i].low > elo[i] || few[i].high < elo[i] ? 1 : 0;
  EXPECT_LE(missed, 1);
}

TEST(Ratings, BootstrapRepeatsFromItsSeed) {
  const std::vector<PairTally> pairs = modelTallies({1400, 1500, 1600}, 30, 4);
  const std::vector<Rating> a = rateWithIntervals(3, pairs, {1.0, 50, 77});
  const std::vector<Rating> b = rateWithIntervals(3, pairs, {1.0, 50, 77});
  const std::vector<Rating> c = rateWithIntervals(3, pairs, {1.0, 50, 78});
  bool differs = false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].low, b[i].low);
    EXPECT_EQ(a[i].high, b[i].high);
    EXPECT_EQ(a[i].rating, c[i].rating);
    differs = differs || a[i].low != c[i].low || a[i].high != c[i].high;
  }
  EXPECT_TRUE(differs);
}

std::vector<LeagueEntrant> entrants() { return fixtures::smallField(); }

LeagueOptions smallLeague(int battles) {
  LeagueOptions options;
  options.battles = battles;
  options.seed = 21;
  options.maxTurns = 1500;
  options.bootstrap = 200;
  return options;
}

TEST(League, SameResultsWhateverTheThreadsAndEveryBattleCounted) {
  LeagueOptions options = smallLeague(6);
  options.groups = 7;
  const LeagueResult one = runLeague(entrants(), options);
  options.jobs = 3;
  long long lastCount = 0;
  const LeagueResult three = runLeague(entrants(), options, [&](long long done) { lastCount = done; });
  EXPECT_EQ(formatLeagueJson(one), formatLeagueJson(three));
  EXPECT_EQ(formatLeagueTable(one), formatLeagueTable(three));
  EXPECT_EQ(lastCount, 10 * 6 + 7);
  EXPECT_EQ(one.totalBattles, 10 * 6 + 7);

  // Each one-on-one battle counts once for each side; a battle of five,
  // once for each of its ten pairs.
  int tallied = 0;
  for (const PairTally& t : one.pairs) tallied += t.wins + t.losses + t.draws;
  EXPECT_EQ(tallied, 10 * 6 + 7 * 10);
  int groupSeats = 0;
  for (const LeagueRobot& r : one.robots) {
    EXPECT_EQ(r.battles, 4 * 6);
    EXPECT_EQ(r.wins + r.losses + r.draws, r.battles);
    groupSeats += r.groupBattles;
  }
  EXPECT_EQ(groupSeats, 7 * 5);

  options.seed = 22;
  EXPECT_NE(formatLeagueJson(runLeague(entrants(), options)), formatLeagueJson(one));
}

TEST(League, RatingsFollowTheWinRatesAndIntervalsShrinkWithBattles) {
  const LeagueResult few = runLeague(entrants(), smallLeague(4));
  const LeagueResult many = runLeague(entrants(), smallLeague(40));
  for (const LeagueResult* result : {&few, &many}) {
    const std::vector<double> score = scores(5, result->pairs);
    // Down the ranking the scores never rise.
    for (std::size_t rank = 1; rank < result->ranking.size(); ++rank) {
      EXPECT_GE(score[static_cast<std::size_t>(result->ranking[rank - 1])],
                score[static_cast<std::size_t>(result->ranking[rank])]);
    }
  }
  std::vector<Rating> ratingsFew;
  std::vector<Rating> ratingsMany;
  for (const LeagueRobot& r : few.robots) ratingsFew.push_back(r.rating);
  for (const LeagueRobot& r : many.robots) ratingsMany.push_back(r.rating);
  EXPECT_LT(meanWidth(ratingsMany), meanWidth(ratingsFew) * 0.6);
  // The strong hunter beats its own program on weak parts.
  EXPECT_GT(many.robots[0].rating.rating, many.robots[1].rating.rating);
}

TEST(League, GroupsAreFiveDifferentRobotsFromTheSeed) {
  for (int g = 0; g < 50; ++g) {
    std::vector<int> group = leagueGroup(12, 5, g);
    EXPECT_EQ(group, leagueGroup(12, 5, g));
    ASSERT_EQ(group.size(), 5u);
    std::sort(group.begin(), group.end());
    EXPECT_EQ(std::unique(group.begin(), group.end()), group.end());
    EXPECT_GE(group.front(), 0);
    EXPECT_LT(group.back(), 12);
  }
  EXPECT_EQ(leagueGroup(3, 5, 0).size(), 3u);
  EXPECT_NE(leagueGroup(40, 5, 0), leagueGroup(40, 6, 0));
}

TEST(League, LabelsTellRobotsOfTheSameNameApart) {
  const std::vector<std::string> labels = leagueLabels(
      {"ALPHA", "scout", "ALPHA", "ALPHA"}, {"g1/ALPHA.txt", "robots/scout.txt", "g2/ALPHA.txt", "g2/ALPHA.txt"});
  EXPECT_EQ(labels, (std::vector<std::string>{"g1/ALPHA.txt", "scout", "g2/ALPHA.txt", "g2/ALPHA.txt#2"}));
}

TEST(League, ReportStandsAloneAndEscapesNames) {
  std::vector<LeagueEntrant> robots = entrants();
  robots[2].label = "<b>&\"x\x81";  // \x81 is u with diaeresis in the PC character set
  const LeagueResult result = runLeague(robots, smallLeague(2));
  const std::string html = leagueReportHtml(result);
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(html.find("<svg"), std::string::npos);
  EXPECT_NE(html.find("&lt;b&gt;&amp;&quot;x\xC3\xBC"), std::string::npos);
  EXPECT_EQ(html.find("<b>&"), std::string::npos);
  // Nothing fetched: no scripts, links, images or style imports; the only
  // address is the SVG namespace.
  for (const char* outside : {"<script", "<link", "<img", "src=", "url(", "@import", "https:"}) {
    EXPECT_EQ(html.find(outside), std::string::npos) << outside;
  }
  std::size_t at = 0;
  while ((at = html.find("http:", at)) != std::string::npos) {
    EXPECT_EQ(html.compare(at, 26, "http://www.w3.org/2000/svg"), 0);
    at += 5;
  }
  EXPECT_NE(html.find("Seed (--seed)</td><td>21<"), std::string::npos);
}

// A league of many robots: the report shows the top of the table whole and
// every robot against its neighbours in the ranking, so it grows with the
// robots, not with their pairs.
TEST(League, ReportOfManyRobotsShowsTheTopAndTheNeighbours) {
  auto report = [](int robots) {
    LeagueResult result;
    for (int i = 0; i < robots; ++i) {
      LeagueRobot r;
      r.label = "R" + std::to_string(i);
      r.rating.rating = 2000 - i;
      r.rating.low = r.rating.rating - 10;
      r.rating.high = r.rating.rating + 10;
      result.robots.push_back(r);
      result.ranking.push_back(i);
    }
    for (int a = 0; a < robots; ++a) {
      for (int b = a + 1; b < robots; ++b) result.pairs.push_back({a, b, 3, 1, 0});
    }
    return leagueReportHtml(result);
  };
  const std::string small = report(200);
  EXPECT_NE(small.find("R0 against R199: 3 won"), std::string::npos);
  EXPECT_EQ(small.find("neighbours"), std::string::npos);
  const std::string large = report(600);
  // The top 200 against each other; below them, only neighbours.
  EXPECT_NE(large.find("R0 against R199: 3 won"), std::string::npos);
  EXPECT_EQ(large.find("R0 against R200:"), std::string::npos);
  EXPECT_NE(large.find("R599 against R594: 1 won, 3 lost"), std::string::npos);
  EXPECT_NE(large.find("R300 against R305: 3 won"), std::string::npos);
  EXPECT_EQ(large.find("R300 against R306:"), std::string::npos);
  EXPECT_LT(large.size(), small.size() * 2);
}

}  // namespace
}  // namespace kelvors::match
