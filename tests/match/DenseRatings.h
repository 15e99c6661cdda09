// The ratings' first fit, kept as the reference the fit that scales is held
// to: Newton's method on the whole n x n matrix, solved by Cholesky's
// method, as exact as a fit can be and cubic in the robots.
#pragma once

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "match/Ratings.h"

namespace kelvors::match::dense {

// The pairs' battles as the fit needs them: battles fought and the first
// robot's score (wins and half the draws).
struct DensePair {
  int a = 0;
  int b = 0;
  double battles = 0;
  double scoreA = 0;
};

inline double logistic(double x) { return 1.0 / (1.0 + std::exp(-x)); }

// The log-likelihood of strengths `theta` (natural logarithms of g), the
// prior's virtual draws against strength 0 included.
inline double logLikelihood(const std::vector<double>& theta, const std::vector<DensePair>& pairs, double prior) {
  double sum = 0;
  for (const DensePair& p : pairs) {
    const double d = theta[static_cast<std::size_t>(p.a)] - theta[static_cast<std::size_t>(p.b)];
    // log p(a beats b) = -log(1 + e^-d), written so neither side overflows.
    const double logWinA = -std::log1p(std::exp(-std::abs(d))) - std::max(-d, 0.0);
    const double logWinB = logWinA - d;
    sum += p.scoreA * logWinA + (p.battles - p.scoreA) * logWinB;
  }
  for (double t : theta) {
    const double logWin = -std::log1p(std::exp(-std::abs(t))) - std::max(-t, 0.0);
    sum += prior * 0.5 * (logWin + (logWin - t));
  }
  return sum;
}

// Solves H x = g for the symmetric positive definite H (n x n, row-major)
// by Cholesky's method; H is overwritten.
inline void solveCholesky(std::vector<double>& h, std::vector<double>& x, std::size_t n) {
  for (std::size_t j = 0; j < n; ++j) {
    double diag = h[j * n + j];
    for (std::size_t k = 0; k < j; ++k) diag -= h[j * n + k] * h[j * n + k];
    diag = std::sqrt(std::max(diag, 1e-300));
    h[j * n + j] = diag;
    for (std::size_t i = j + 1; i < n; ++i) {
      double v = h[i * n + j];
      for (std::size_t k = 0; k < j; ++k) v -= h[i * n + k] * h[j * n + k];
      h[i * n + j] = v / diag;
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    double v = x[i];
    for (std::size_t k = 0; k < i; ++k) v -= h[i * n + k] * x[k];
    x[i] = v / h[i * n + i];
  }
  for (std::size_t i = n; i-- > 0;) {
    double v = x[i];
    for (std::size_t k = i + 1; k < n; ++k) v -= h[k * n + i] * x[k];
    x[i] = v / h[i * n + i];
  }
}

// Newton's method on the strengths, from `theta`, halving a step that does
// not raise the likelihood. The prior makes the likelihood strictly
// concave, so there is one maximum and Newton finds it in a few steps.
inline void fitStrengths(std::vector<double>& theta, const std::vector<DensePair>& pairs, double prior) {
  const std::size_t n = theta.size();
  if (n == 0) return;
  std::vector<double> hessian(n * n);
  std::vector<double> step(n);
  std::vector<double> trial(n);
  double current = logLikelihood(theta, pairs, prior);
  for (int iteration = 0; iteration < 100; ++iteration) {
    std::fill(hessian.begin(), hessian.end(), 0.0);
    for (std::size_t i = 0; i < n; ++i) {
      const double s = logistic(theta[i]);
      step[i] = prior * (0.5 - s);
      hessian[i * n + i] = prior * s * (1 - s);
    }
    for (const DensePair& p : pairs) {
      const auto a = static_cast<std::size_t>(p.a);
      const auto b = static_cast<std::size_t>(p.b);
      const double winA = logistic(theta[a] - theta[b]);
      const double gradient = p.scoreA - p.battles * winA;
      step[a] += gradient;
      step[b] -= gradient;
      const double curve = p.battles * winA * (1 - winA);
      hessian[a * n + a] += curve;
      hessian[b * n + b] += curve;
      hessian[a * n + b] -= curve;
      hessian[b * n + a] -= curve;
    }
    solveCholesky(hessian, step, n);
    double largest = 0;
    for (double v : step) largest = std::max(largest, std::abs(v));
    // Far from the maximum a full step can fly off; no strength needs to
    // move by more than a few units at once.
    double scale = largest > 4 ? 4 / largest : 1;
    bool improved = false;
    for (int halving = 0; halving < 40; ++halving) {
      for (std::size_t i = 0; i < n; ++i) trial[i] = theta[i] + scale * step[i];
      const double next = logLikelihood(trial, pairs, prior);
      if (next >= current - 1e-12 * std::abs(current)) {
        theta.swap(trial);
        current = next;
        improved = true;
        break;
      }
      scale *= 0.5;
    }
    if (!improved || largest * scale < 1e-10) break;
  }
}

inline std::vector<DensePair> scores(int robots, const std::vector<PairTally>& pairs) {
  std::vector<DensePair> out;
  out.reserve(pairs.size());
  for (const PairTally& t : pairs) {
    if (t.first < 0 || t.second < 0 || t.first >= robots || t.second >= robots || t.first == t.second) continue;
    const auto battles = t.wins + t.losses + t.draws;
    if (battles <= 0) continue;
    out.push_back({t.first, t.second, static_cast<double>(battles),
                   static_cast<double>(t.wins) + 0.5 * static_cast<double>(t.draws)});
  }
  return out;
}

inline std::vector<double> toRatings(const std::vector<double>& theta) {
  double mean = 0;
  for (double t : theta) mean += t;
  if (!theta.empty()) mean /= static_cast<double>(theta.size());
  std::vector<double> out(theta.size());
  for (std::size_t i = 0; i < theta.size(); ++i) out[i] = 1500 + 400 / std::numbers::ln10 * (theta[i] - mean);
  return out;
}

inline std::vector<double> fitRatings(int robots, const std::vector<PairTally>& pairs, double priorDraws) {
  std::vector<double> theta(static_cast<std::size_t>(std::max(robots, 0)), 0.0);
  fitStrengths(theta, scores(robots, pairs), std::max(priorDraws, 1e-6));
  return toRatings(theta);
}

}  // namespace kelvors::match::dense
