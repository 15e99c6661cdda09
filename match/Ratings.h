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
  int first = 0;            // index of the first robot
  int second = 0;           // index of the second robot
  std::int64_t wins = 0;    // the first robot won
  std::int64_t losses = 0;  // the second robot won
  std::int64_t draws = 0;
  bool operator==(const PairTally&) const = default;
};

struct RatingOptions {
  // Virtual draws each robot plays against a robot of the average rating:
  // they keep the rating of a robot that lost (or won) every battle finite
  // and barely move the others.
  double priorDraws = 1.0;
  int bootstrapSamples = 200;
  std::uint64_t seed = 0;  // of the bootstrap
  // Threads for the fit and the bootstrap; 0: one a core. The ratings are
  // the same whatever the number.
  int jobs = 0;
  // Above this many battles drawn in all by the bootstrap, its samples are
  // not fitted one by one: each moves the ratings by the Newton step from
  // the fit of all battles, the bootstrap's linear approximation, which
  // for so many battles is the same to a fraction of a point.
  double exactDraws = 5e7;
};

struct Rating {
  double rating = 1500;
  double low = 1500;   // 2.5 % of the bootstrap's ratings
  double high = 1500;  // 97.5 %
};

// The maximum-likelihood ratings of `robots` robots from the pairs' tallies,
// their mean at 1500. Pairs whose indices are out of range are ignored.
// Newton's method with a conjugate-gradient solve that never forms the
// robots' matrix, so its cost grows with the pairs, not with the cube of
// the robots; `start`, when given (ratings of the same robots, say the last
// standings), is where it begins.
std::vector<double> fitRatings(int robots, const std::vector<PairTally>& pairs, double priorDraws = 1.0,
                               const std::vector<double>* start = nullptr, int jobs = 0);

// The ratings with their 95 % intervals: every bootstrap sample draws each
// pair's battles again, as many as it fought, from that pair's own results.
std::vector<Rating> rateWithIntervals(int robots, const std::vector<PairTally>& pairs, const RatingOptions& options);

}  // namespace kelvors::match
