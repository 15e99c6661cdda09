// What the league's and the ratings' tests fight and fit: tallies drawn
// from the rating model itself, and a small field of robots.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "match/League.h"
#include "match/Ratings.h"
#include "tests/support/RobotBuilder.h"

namespace kelvors::match::fixtures {

// Every pair of robots of the given Elo strengths fights `battles` battles,
// drawn from the model itself. A share `drawn` of them are draws, and the
// rest are won as often as keeps the expected score that of the model;
// with `met` below 1, only that share of the pairs fights at all.
inline std::vector<PairTally> modelTallies(const std::vector<double>& elo, int battles, std::uint32_t seed,
                                           double drawn = 0.1, double met = 1.0) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> uniform(0, 1);
  std::vector<PairTally> out;
  const int n = static_cast<int>(elo.size());
  for (int a = 0; a < n; ++a) {
    for (int b = a + 1; b < n; ++b) {
      if (met < 1.0 && uniform(random) >= met) continue;
      const double gap = elo[static_cast<std::size_t>(b)] - elo[static_cast<std::size_t>(a)];
      const double score = 1 / (1 + std::pow(10, gap / 400));
      const double win = std::clamp((score - drawn / 2) / (1 - drawn), 0.0, 1.0);
      PairTally t{a, b, 0, 0, 0};
      for (int k = 0; k < battles; ++k) {
        const double u = uniform(random);
        if (u < drawn) {
          ++t.draws;
        } else if (uniform(random) < win) {
          ++t.wins;
        } else {
          ++t.losses;
        }
      }
      out.push_back(t);
    }
  }
  return out;
}

inline Robot leagueRobot(const std::string& name, std::vector<std::string> program, int armor, int firepower) {
  return testing::buildRobot({.inUse = 1,
                              .name = name,
                              .armor = armor,
                              .firepower = firepower,
                              .maxCream = 5,
                              .maxEnergy = 10,
                              .maxMemory = static_cast<int>(program.size()),
                              .maxRockets = 50,
                              .rocketRange = 10,
                              .program = program});
}

// Five robots of clearly different strength.
inline std::vector<LeagueEntrant> smallField() {
  const std::vector<std::string> hunter = {"IF AHEAD = KELVOR", "FIRE",  "ENDIF", "IF AHEAD <> NOTHING",
                                           "TURN RANDOM",       "ENDIF", "MOVE"};
  return {
      {leagueRobot("Hunter", hunter, 40, 60), "Hunter"},
      {leagueRobot("Weak", hunter, 0, 5), "Weak"},
      {leagueRobot("Spinner", {"FIRE", "TURN 1"}, 30, 40), "Spinner"},
      {leagueRobot("Walker", {"MOVE", "TURN RANDOM", "SPILL"}, 20, 20), "Walker"},
      {leagueRobot("Sitter", {"ADD A 1"}, 10, 10), "Sitter"},
  };
}

}  // namespace kelvors::match::fixtures
