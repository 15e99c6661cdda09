// The fit that scales with the pairs against the dense fit it replaced,
// and its bootstrap's two ways of fitting the samples against each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "files/RobotLocate.h"
#include "match/League.h"
#include "match/Ratings.h"
#include "tests/match/DenseRatings.h"
#include "tests/match/LeagueFixtures.h"

namespace kelvors::match {
namespace {

std::vector<PairTally> modelLeague(const std::vector<double>& elo, int battles, std::uint32_t seed, double drawn,
                                   double met = 1.0) {
  return fixtures::modelTallies(elo, battles, seed, drawn, met);
}

std::vector<double> spread(int robots, double from, double to) {
  std::vector<double> elo(static_cast<std::size_t>(robots));
  for (int i = 0; i < robots; ++i) elo[static_cast<std::size_t>(i)] = from + (to - from) * i / std::max(robots - 1, 1);
  return elo;
}

// The sample robots' league, fought as kelvors-arena --league fights it.
LeagueResult sampleLeague(int battles, int groups) {
  std::vector<LeagueEntrant> entrants;
  std::vector<std::filesystem::path> sources;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(KELVORS_SOURCE_DIR) + "/data/robots")) {
    if (entry.path().extension() == ".txt") sources.push_back(entry.path());
  }
  std::sort(sources.begin(), sources.end());
  for (const auto& path : sources) {
    std::string error;
    std::optional<Robot> robot = loadRobot(path.string(), error);
    EXPECT_TRUE(robot.has_value()) << error;
    if (robot) entrants.push_back({*robot, robot->name});
  }
  LeagueOptions options;
  options.battles = battles;
  options.groups = groups;
  options.seed = 5;
  options.maxTurns = 2000;
  options.bootstrap = 0;
  options.jobs = 2;
  return runLeague(entrants, options);
}

TEST(RatingsFit, AgreesWithTheDenseFit) {
  struct Case {
    const char* name;
    int robots;
    std::vector<PairTally> pairs;
  };
  std::vector<PairTally> sweeps = {{0, 1, 0, 20, 0}, {0, 2, 0, 20, 0}, {0, 3, 0, 20, 0},
                                   {1, 2, 10, 8, 2}, {1, 3, 0, 20, 0}, {2, 3, 0, 20, 0}};
  const LeagueResult samples = sampleLeague(6, 20);
  const std::vector<Case> cases = {
      {"close strengths", 12, modelLeague(spread(12, 1450, 1550), 20, 1, 0.1)},
      {"wide strengths", 20, modelLeague(spread(20, 900, 2100), 20, 2, 0.05)},
      {"many battles", 6, modelLeague(spread(6, 1200, 1950), 2000, 3, 0.0)},
      {"pairs that never met", 40, modelLeague(spread(40, 1200, 1800), 10, 4, 0.2, 0.3)},
      {"sweeps both ways", 4, sweeps},
      {"the sample robots with groups of five", static_cast<int>(samples.robots.size()), samples.pairs},
  };
  for (const Case& c : cases) {
    const std::vector<double> reference = dense::fitRatings(c.robots, c.pairs, 1.0);
    const std::vector<double> fitted = fitRatings(c.robots, c.pairs, 1.0);
    ASSERT_EQ(fitted.size(), reference.size()) << c.name;
    for (std::size_t i = 0; i < fitted.size(); ++i) EXPECT_NEAR(fitted[i], reference[i], 1e-6) << c.name << " " << i;
    // From the answer itself the fit stays put.
    const std::vector<double> again = fitRatings(c.robots, c.pairs, 1.0, &fitted);
    for (std::size_t i = 0; i < fitted.size(); ++i) EXPECT_NEAR(again[i], fitted[i], 1e-6) << c.name << " " << i;
  }
}

TEST(RatingsFit, SameToTheLastBitWhateverTheThreads) {
  // Enough pairs that the fit cuts them into several chunks.
  const std::vector<PairTally> pairs = modelLeague(spread(420, 1100, 1900), 8, 6, 0.1);
  ASSERT_GT(pairs.size(), 2u * 32768u);
  const std::vector<double> one = fitRatings(420, pairs, 1.0, nullptr, 1);
  const std::vector<double> four = fitRatings(420, pairs, 1.0, nullptr, 4);
  EXPECT_EQ(one, four);
  EXPECT_EQ(one, fitRatings(420, pairs, 1.0, nullptr, 3));
}

TEST(RatingsFit, LinearBootstrapAgreesWithFittingEverySample) {
  const std::vector<PairTally> pairs = modelLeague(spread(30, 1250, 1750), 60, 7, 0.1);
  RatingOptions exact{1.0, 200, 11, 2, 1e300};
  RatingOptions linear{1.0, 200, 11, 2, 0};
  const std::vector<Rating> a = rateWithIntervals(30, pairs, exact);
  const std::vector<Rating> b = rateWithIntervals(30, pairs, linear);
  double widthA = 0;
  double widthB = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].rating, b[i].rating);
    // Two bootstraps of 200 samples each: their quantiles differ by the
    // noise of the sampling, a few points, not by the method.
    EXPECT_NEAR(a[i].low, b[i].low, 12) << i;
    EXPECT_NEAR(a[i].high, b[i].high, 12) << i;
    EXPECT_LT(b[i].low, b[i].rating);
    EXPECT_GT(b[i].high, b[i].rating);
    widthA += a[i].high - a[i].low;
    widthB += b[i].high - b[i].low;
  }
  EXPECT_NEAR(widthB / widthA, 1.0, 0.05);

  // Thread for thread the same, and from its seed.
  RatingOptions linearOne = linear;
  linearOne.jobs = 1;
  const std::vector<Rating> c = rateWithIntervals(30, pairs, linearOne);
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(b[i].low, c[i].low);
    EXPECT_EQ(b[i].high, c[i].high);
  }
}

TEST(RatingsFit, ExactBootstrapIsTheSameWhateverTheThreads) {
  const std::vector<PairTally> pairs = modelLeague(spread(8, 1300, 1700), 20, 8, 0.1);
  RatingOptions one{1.0, 100, 3, 1, 1e300};
  RatingOptions three{1.0, 100, 3, 3, 1e300};
  const std::vector<Rating> a = rateWithIntervals(8, pairs, one);
  const std::vector<Rating> b = rateWithIntervals(8, pairs, three);
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].low, b[i].low);
    EXPECT_EQ(a[i].high, b[i].high);
  }
}

}  // namespace
}  // namespace kelvors::match
