// Ratings from results between pairs of robots: the Bradley-Terry model,
// fitted by maximum likelihood, shown on an Elo-like scale, with an
// interval from a bootstrap over the battles.
//
// In the model robot i beats robot j with probability g_i / (g_i + g_j);
// the rating is 1500 + 400 log10(g_i), so a rating 400 points higher means
// ten to one odds. A draw counts as half a win for each side.
#pragma once

#include <cstdint>
#include <vector>

namespace kelvors::match {

// Battles of one pair, as seen from the first robot.
struct PairTally {
  int first = 0;   // index of the first robot
  int second = 0;  // index of the second robot
  int wins = 0;    // the first robot won
  int losses = 0;  // the second robot won
  int draws = 0;
};

struct RatingOptions {
  // Virtual draws each robot plays against a robot of the average rating:
  // they keep the rating of a robot that lost (or won) every battle finite
  // and barely move the others.
  double priorDraws = 1.0;
  int bootstrapSamples = 200;
  std::uint64_t seed = 0;  // of the bootstrap
};

struct Rating {
  double rating = 1500;
  double low = 1500;   // 2.5 % of the bootstrap's ratings
  double high = 1500;  // 97.5 %
};

// The maximum-likelihood ratings of `robots` robots from the pairs' tallies,
// their mean at 1500. Pairs whose indices are out of range are ignored.
std::vector<double> fitRatings(int robots, const std::vector<PairTally>& pairs, double priorDraws = 1.0);

// The ratings with their 95 % intervals: every bootstrap sample draws each
// pair's battles again, as many as it fought, from that pair's own results.
std::vector<Rating> rateWithIntervals(int robots, const std::vector<PairTally>& pairs, const RatingOptions& options);

}  // namespace kelvors::match
