#include "match/Ratings.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>

namespace kelvors::match {

namespace {

// The pairs' battles as the fit needs them: battles fought and the first
// robot's score (wins and half the draws). Floats hold both exactly up to
// millions of battles a pair and keep a league of ten thousand robots, 50
// million pairs, in 800 MB.
struct PairScore {
  std::uint32_t a = 0;
  std::uint32_t b = 0;
  float battles = 0;
  float scoreA = 0;
};

std::uint64_t mix(std::uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

double logistic(double x) { return 1.0 / (1.0 + std::exp(-x)); }

// log p(a beats b) for strength difference d = theta_a - theta_b, written
// so that neither side overflows.
double logWin(double d) { return -std::log1p(std::exp(-std::abs(d))) - std::max(-d, 0.0); }

int threadCount(int jobs) {
  if (jobs > 0) return jobs;
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Runs task(k) for k from 0 to count - 1 on up to `threads` threads.
template <class Task>
void forEach(std::size_t count, int threads, const Task& task) {
  const auto workers = static_cast<std::size_t>(std::clamp<long long>(threads, 1, static_cast<long long>(count)));
  if (workers <= 1) {
    for (std::size_t k = 0; k < count; ++k) task(k);
    return;
  }
  std::atomic<std::size_t> next{0};
  auto run = [&]() {
    for (std::size_t k = next.fetch_add(1); k < count; k = next.fetch_add(1)) task(k);
  };
  std::vector<std::thread> pool;
  pool.reserve(workers - 1);
  for (std::size_t t = 1; t < workers; ++t) pool.emplace_back(run);
  run();
  for (std::thread& t : pool) t.join();
}

// The pairs are cut into a number of chunks that depends on the pairs
// alone, each summed on its own and the sums added in chunk order, so that
// the fit is the same to the last bit whatever the number of threads.
struct Chunks {
  std::size_t count = 1;
  std::size_t pairs = 0;
  explicit Chunks(std::size_t n) : count(std::clamp<std::size_t>(n / 32768, 1, 64)), pairs(n) {}
  std::size_t begin(std::size_t c) const { return pairs * c / count; }
  std::size_t end(std::size_t c) const { return pairs * (c + 1) / count; }
};

// The likelihood, its gradient and its curvature at one point.
struct Evaluation {
  double logLikelihood = 0;
  std::vector<double> gradient;
  std::vector<double> diagonal;  // of the negative Hessian
  std::vector<float> curve;      // a pair's battles times w (1 - w)
};

class Fit {
 public:
  Fit(const std::vector<PairScore>& pairs, std::size_t robots, double prior, int threads)
      : pairs_(pairs), n_(robots), prior_(prior), threads_(threads), chunks_(pairs.size()) {
    partA_.assign(chunks_.count, {});
    partB_.assign(chunks_.count, {});
    partSum_.assign(chunks_.count, 0);
  }

  void evaluate(const std::vector<double>& theta, Evaluation& e) {
    e.curve.resize(pairs_.size());
    forEach(chunks_.count, threads_, [&](std::size_t c) {
      std::vector<double>& g = partA_[c];
      std::vector<double>& d = partB_[c];
      g.assign(n_, 0.0);
      d.assign(n_, 0.0);
      double sum = 0;
      for (std::size_t k = chunks_.begin(c); k < chunks_.end(c); ++k) {
        const PairScore& p = pairs_[k];
        const double diff = theta[p.a] - theta[p.b];
        const double winA = logistic(diff);
        const double battles = p.battles;
        const double scoreA = p.scoreA;
        const double lw = logWin(diff);
        sum += scoreA * lw + (battles - scoreA) * (lw - diff);
        const double gradient = scoreA - battles * winA;
        g[p.a] += gradient;
        g[p.b] -= gradient;
        const double curve = battles * winA * (1 - winA);
        d[p.a] += curve;
        d[p.b] += curve;
        e.curve[k] = static_cast<float>(curve);
      }
      partSum_[c] = sum;
    });
    e.gradient.assign(n_, 0.0);
    e.diagonal.assign(n_, 0.0);
    e.logLikelihood = 0;
    // The prior: virtual draws against a robot of strength 0.
    for (std::size_t i = 0; i < n_; ++i) {
      const double s = logistic(theta[i]);
      e.gradient[i] = prior_ * (0.5 - s);
      e.diagonal[i] = prior_ * s * (1 - s);
      const double lw = logWin(theta[i]);
      e.logLikelihood += prior_ * 0.5 * (lw + (lw - theta[i]));
    }
    for (std::size_t c = 0; c < chunks_.count; ++c) {
      for (std::size_t i = 0; i < n_; ++i) {
        e.gradient[i] += partA_[c][i];
        e.diagonal[i] += partB_[c][i];
      }
      e.logLikelihood += partSum_[c];
    }
  }

  // y = H v for the negative Hessian of `e`: the prior's diagonal and the
  // pairs' weighted differences, never the n x n matrix.
  void multiply(const Evaluation& e, const std::vector<double>& priorDiagonal, const std::vector<double>& v,
                std::vector<double>& y) {
    forEach(chunks_.count, threads_, [&](std::size_t c) {
      std::vector<double>& part = partA_[c];
      part.assign(n_, 0.0);
      for (std::size_t k = chunks_.begin(c); k < chunks_.end(c); ++k) {
        const PairScore& p = pairs_[k];
        const double flow = e.curve[k] * (v[p.a] - v[p.b]);
        part[p.a] += flow;
        part[p.b] -= flow;
      }
    });
    for (std::size_t i = 0; i < n_; ++i) y[i] = priorDiagonal[i] * v[i];
    for (std::size_t c = 0; c < chunks_.count; ++c) {
      for (std::size_t i = 0; i < n_; ++i) y[i] += partA_[c][i];
    }
  }

  // Solves H x = g by conjugate gradients preconditioned with H's diagonal,
  // to a residual `tolerance` times g's.
  void solve(const Evaluation& e, const std::vector<double>& theta, std::vector<double>& x, double tolerance) {
    std::vector<double> priorDiagonal(n_);
    for (std::size_t i = 0; i < n_; ++i) {
      const double s = logistic(theta[i]);
      priorDiagonal[i] = prior_ * s * (1 - s);
    }
    x.assign(n_, 0.0);
    std::vector<double> r = e.gradient;
    std::vector<double> z(n_);
    std::vector<double> p(n_);
    std::vector<double> q(n_);
    double gg = 0;
    for (double v : r) gg += v * v;
    if (gg == 0) return;
    double rz = 0;
    for (std::size_t i = 0; i < n_; ++i) {
      z[i] = r[i] / e.diagonal[i];
      p[i] = z[i];
      rz += r[i] * z[i];
    }
    const int most = static_cast<int>(std::min<std::size_t>(std::max<std::size_t>(2 * n_, 20), 2000));
    for (int iteration = 0; iteration < most; ++iteration) {
      multiply(e, priorDiagonal, p, q);
      double pq = 0;
      for (std::size_t i = 0; i < n_; ++i) pq += p[i] * q[i];
      if (!(pq > 0)) break;
      const double alpha = rz / pq;
      double rr = 0;
      for (std::size_t i = 0; i < n_; ++i) {
        x[i] += alpha * p[i];
        r[i] -= alpha * q[i];
        rr += r[i] * r[i];
      }
      if (rr <= tolerance * tolerance * gg) break;
      double next = 0;
      for (std::size_t i = 0; i < n_; ++i) {
        z[i] = r[i] / e.diagonal[i];
        next += r[i] * z[i];
      }
      const double beta = next / rz;
      rz = next;
      for (std::size_t i = 0; i < n_; ++i) p[i] = z[i] + beta * p[i];
    }
  }

  // Newton's method on the strengths, from `theta`, halving a step that
  // does not raise the likelihood. The prior makes the likelihood strictly
  // concave, so there is one maximum and Newton finds it in a few steps.
  // Leaves `at` evaluated at the result.
  void maximise(std::vector<double>& theta, Evaluation& at) {
    if (n_ == 0) return;
    Evaluation trialAt;
    std::vector<double> step;
    std::vector<double> trial(n_);
    evaluate(theta, at);
    double firstNorm = 0;
    for (double g : at.gradient) firstNorm = std::max(firstNorm, std::abs(g));
    for (int iteration = 0; iteration < 100; ++iteration) {
      double norm = 0;
      for (double g : at.gradient) norm = std::max(norm, std::abs(g));
      if (norm == 0) break;
      // Solved only as well as the distance to the maximum needs: loosely
      // far from it, to the last digits near it.
      const double tolerance = std::clamp(firstNorm > 0 ? norm / firstNorm : 1.0, 1e-12, 1e-2);
      solve(at, theta, step, tolerance);
      double largest = 0;
      for (double v : step) largest = std::max(largest, std::abs(v));
      // Far from the maximum a full step can fly off; no strength needs to
      // move by more than a few units at once.
      double scale = largest > 4 ? 4 / largest : 1;
      bool improved = false;
      for (int halving = 0; halving < 40; ++halving) {
        for (std::size_t i = 0; i < n_; ++i) trial[i] = theta[i] + scale * step[i];
        evaluate(trial, trialAt);
        if (trialAt.logLikelihood >= at.logLikelihood - 1e-12 * std::abs(at.logLikelihood)) {
          theta.swap(trial);
          std::swap(at, trialAt);
          improved = true;
          break;
        }
        scale *= 0.5;
      }
      if (!improved || largest * scale < 1e-10) break;
    }
  }

 private:
  const std::vector<PairScore>& pairs_;
  std::size_t n_;
  double prior_;
  int threads_;
  Chunks chunks_;
  std::vector<std::vector<double>> partA_;
  std::vector<std::vector<double>> partB_;
  std::vector<double> partSum_;
};

bool counted(const PairTally& t, int robots) {
  return t.first >= 0 && t.second >= 0 && t.first < robots && t.second < robots && t.first != t.second && t.wins >= 0 &&
         t.losses >= 0 && t.draws >= 0 && t.wins + t.losses + t.draws > 0;
}

std::vector<PairScore> scores(int robots, const std::vector<PairTally>& pairs) {
  std::vector<PairScore> out;
  out.reserve(pairs.size());
  for (const PairTally& t : pairs) {
    if (!counted(t, robots)) continue;
    const auto battles = static_cast<double>(t.wins + t.losses + t.draws);
    out.push_back({static_cast<std::uint32_t>(t.first), static_cast<std::uint32_t>(t.second),
                   static_cast<float>(battles), static_cast<float>(static_cast<double>(t.wins) + 0.5 * t.draws)});
  }
  return out;
}

std::vector<double> toRatings(const std::vector<double>& theta) {
  double mean = 0;
  for (double t : theta) mean += t;
  if (!theta.empty()) mean /= static_cast<double>(theta.size());
  std::vector<double> out(theta.size());
  for (std::size_t i = 0; i < theta.size(); ++i) out[i] = 1500 + 400 / std::numbers::ln10 * (theta[i] - mean);
  return out;
}

std::vector<double> toStrengths(const std::vector<double>& ratings) {
  std::vector<double> out(ratings.size());
  for (std::size_t i = 0; i < ratings.size(); ++i) out[i] = (ratings[i] - 1500) * std::numbers::ln10 / 400;
  return out;
}

// splitmix64: small, fast, and the same on every platform, unlike the
// standard library's distributions. Its state moves by a constant a draw,
// so a sample's draws can start anywhere in the stream without the draws
// before them.
struct SampleRandom {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  void skip(std::uint64_t draws) { state += draws * 0x9E3779B97F4A7C15ull; }
  // A whole number from 0 to n - 1.
  std::uint32_t below(std::uint32_t n) {
    return static_cast<std::uint32_t>(((next() >> 32) * static_cast<std::uint64_t>(n)) >> 32);
  }
};

double quantile(std::vector<double>& sorted, double q) {
  if (sorted.empty()) return 0;
  const double at = q * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<std::size_t>(at);
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  const double frac = at - static_cast<double>(below);
  return sorted[below] * (1 - frac) + sorted[above] * frac;
}

// Every sample fitted on its own from the fit of all battles, its battles
// drawn one by one from one stream: `drawn[i][s]` is robot i's rating in
// sample s.
void exactSamples(const std::vector<PairScore>& base, const std::vector<PairTally>& kept, std::size_t n,
                  const std::vector<double>& theta, double prior, const RatingOptions& options, int threads,
                  std::vector<std::vector<double>>& drawn) {
  std::uint64_t perSample = 0;
  for (const PairTally& t : kept) perSample += static_cast<std::uint64_t>(t.wins + t.losses + t.draws);
  const auto samples = static_cast<std::size_t>(options.bootstrapSamples);
  forEach(samples, threads, [&](std::size_t s) {
    SampleRandom random{options.seed};
    random.skip(perSample * s);
    std::vector<PairScore> sample = base;
    for (std::size_t p = 0; p < kept.size(); ++p) {
      const PairTally& t = kept[p];
      const auto battles = static_cast<std::uint32_t>(t.wins + t.losses + t.draws);
      double score = 0;
      for (std::uint32_t k = 0; k < battles; ++k) {
        const std::uint32_t pick = random.below(battles);
        if (pick < static_cast<std::uint32_t>(t.wins)) {
          score += 1;
        } else if (pick >= static_cast<std::uint32_t>(t.wins + t.losses)) {
          score += 0.5;
        }
      }
      sample[p].scoreA = static_cast<float>(score);
    }
    std::vector<double> sampleTheta = theta;
    Fit fit(sample, n, prior, 1);
    Evaluation at;
    fit.maximise(sampleTheta, at);
    const std::vector<double> ratings = toRatings(sampleTheta);
    for (std::size_t i = 0; i < n; ++i) drawn[i][s] = ratings[i];
  });
}

// A pair's score in a sample drawn at once: for up to this many battles a
// table of the scores its results give, drawn from by Walker's alias
// method in one step; above it, battle by battle.
constexpr int TabledBattles = 64;

struct ScoreTable {
  std::vector<std::uint32_t> keep;    // the chance of keeping a cell's own score, times 2^32
  std::vector<std::uint16_t> others;  // the score given instead (in half points)
};

ScoreTable scoreTable(std::int64_t wins, std::int64_t losses, std::int64_t draws) {
  const std::int64_t battles = wins + losses + draws;
  const double win = static_cast<double>(wins) / static_cast<double>(battles);
  const double draw = static_cast<double>(draws) / static_cast<double>(battles);
  const double loss = 1 - win - draw;
  // The chances of each score in half points, battle by battle.
  std::vector<double> chance(static_cast<std::size_t>(2 * battles + 1), 0.0);
  chance[0] = 1;
  for (std::int64_t k = 0; k < battles; ++k) {
    for (std::int64_t at = 2 * k; at >= 0; --at) {
      const double c = chance[static_cast<std::size_t>(at)];
      chance[static_cast<std::size_t>(at)] = c * loss;
      chance[static_cast<std::size_t>(at + 1)] += c * draw;
      chance[static_cast<std::size_t>(at + 2)] += c * win;
    }
  }
  const std::size_t cells = chance.size();
  ScoreTable table;
  table.keep.assign(cells, 0xFFFFFFFFu);
  table.others.resize(cells);
  std::vector<double> scaled(cells);
  std::vector<std::size_t> small;
  std::vector<std::size_t> large;
  for (std::size_t i = 0; i < cells; ++i) {
    scaled[i] = chance[i] * static_cast<double>(cells);
    table.others[i] = static_cast<std::uint16_t>(i);
    (scaled[i] < 1 ? small : large).push_back(i);
  }
  while (!small.empty() && !large.empty()) {
    const std::size_t s = small.back();
    small.pop_back();
    const std::size_t l = large.back();
    table.keep[s] = static_cast<std::uint32_t>(std::clamp(scaled[s], 0.0, 1.0) * 4294967295.0);
    table.others[s] = static_cast<std::uint16_t>(l);
    scaled[l] -= 1 - scaled[s];
    if (scaled[l] < 1) {
      large.pop_back();
      small.push_back(l);
    }
  }
  return table;
}

// Every sample moved from the fit of all battles by the Newton step its
// battles give: H x = the change in each robot's score, with H, the
// curvature at the fit, the same for all samples. Each thread takes a band
// of samples and solves them side by side, one pass over the pairs an
// iteration; a pair's draw in a sample depends only on the seed, the
// sample and the pair, so no thread waits for another.
void linearSamples(const std::vector<PairScore>& base, const std::vector<PairTally>& pairs, int robots, std::size_t n,
                   const std::vector<double>& theta, const Evaluation& at, double prior, const RatingOptions& options,
                   int threads, std::vector<std::vector<double>>& drawn) {
  // One table for each tally of few battles that occurs.
  constexpr int Side = TabledBattles + 1;
  std::vector<std::int32_t> tableOf(static_cast<std::size_t>(Side * Side * Side), -1);
  std::vector<ScoreTable> tables;
  auto key = [](const PairTally& t) { return static_cast<std::size_t>((t.wins * Side + t.losses) * Side + t.draws); };
  for (const PairTally& t : pairs) {
    if (!counted(t, robots) || t.wins + t.losses + t.draws > TabledBattles) continue;
    std::int32_t& slot = tableOf[key(t)];
    if (slot < 0) {
      slot = static_cast<std::int32_t>(tables.size());
      tables.push_back(scoreTable(t.wins, t.losses, t.draws));
    }
  }
  std::vector<double> priorDiagonal(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double s = logistic(theta[i]);
    priorDiagonal[i] = prior * s * (1 - s);
  }

  const auto samples = static_cast<std::size_t>(options.bootstrapSamples);
  // Bands of 16 samples: wide enough for the inner loops to run in vector
  // registers, narrow enough to share the samples among the threads.
  constexpr std::size_t Band = 16;
  const std::size_t bands = (samples + Band - 1) / Band;
  const std::uint64_t seed = mix(options.seed ^ 0x6C696E656172ull);
  forEach(bands, threads, [&](std::size_t band) {
    const std::size_t first = band * Band;
    const std::size_t width = std::min(Band, samples - first);
    auto at2 = [width](std::size_t robot, std::size_t column) { return robot * width + column; };
    std::vector<double> g(n * width, 0.0);
    std::array<std::uint64_t, Band> sampleKey{};
    for (std::size_t j = 0; j < width; ++j) sampleKey[j] = mix(seed + first + j);
    std::size_t p = 0;
    for (const PairTally& t : pairs) {
      if (!counted(t, robots)) continue;
      const std::int64_t battles = t.wins + t.losses + t.draws;
      const double own = base[p].scoreA;
      const std::uint64_t pairKey = mix(seed ^ (static_cast<std::uint64_t>(p) * 0xD1B54A32D192ED03ull));
      const ScoreTable* table = battles <= TabledBattles ? &tables[static_cast<std::size_t>(tableOf[key(t)])] : nullptr;
      const std::uint32_t* keep = table != nullptr ? table->keep.data() : nullptr;
      const std::uint16_t* others = table != nullptr ? table->others.data() : nullptr;
      const std::uint64_t cells = table != nullptr ? table->keep.size() : 0;
      for (std::size_t j = 0; j < width; ++j) {
        // The pair's draw in sample j: the pair's key, mixed with the
        // sample's by half a round of splitmix.
        std::uint64_t r = pairKey + sampleKey[j];
        r = (r ^ (r >> 31)) * 0xBF58476D1CE4E5B9ull;
        r ^= r >> 29;
        double score = 0;
        if (table != nullptr) {
          // One 32-bit uniform: its whole part picks the cell, its
          // fraction whether the cell keeps its own score.
          const std::uint64_t spread = (r >> 32) * cells;
          const auto cell = static_cast<std::size_t>(spread >> 32);
          const auto fraction = static_cast<std::uint32_t>(spread);
          score = 0.5 * static_cast<double>(fraction < keep[cell] ? cell : others[cell]);
        } else {
          for (std::int64_t k = 0; k < battles; ++k) {
            r = mix(r);
            const auto pick = static_cast<std::int64_t>(((r >> 32) * static_cast<std::uint64_t>(battles)) >> 32);
            score += pick < t.wins ? 1.0 : pick >= t.wins + t.losses ? 0.5 : 0.0;
          }
        }
        const double change = score - own;
        g[at2(base[p].a, j)] += change;
        g[at2(base[p].b, j)] -= change;
      }
      ++p;
    }

    // Conjugate gradients, preconditioned with H's diagonal, for every
    // sample of the band at once.
    std::vector<double> x(n * width, 0.0);
    std::vector<double> r = g;
    std::vector<double> z(n * width);
    std::vector<double> d(n * width);
    std::vector<double> q(n * width);
    std::array<double, Band> rz{};
    std::array<double, Band> gg{};
    std::array<bool, Band> done{};
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t j = 0; j < width; ++j) {
        const std::size_t k = at2(i, j);
        z[k] = r[k] / at.diagonal[i];
        d[k] = z[k];
        rz[j] += r[k] * z[k];
        gg[j] += r[k] * r[k];
      }
    }
    for (std::size_t j = 0; j < width; ++j) done[j] = gg[j] == 0;
    const int most = static_cast<int>(std::min<std::size_t>(std::max<std::size_t>(2 * n, 20), 2000));
    for (int iteration = 0; iteration < most; ++iteration) {
      if (std::all_of(done.begin(), done.begin() + static_cast<std::ptrdiff_t>(width), [](bool b) { return b; })) break;
      for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < width; ++j) q[at2(i, j)] = priorDiagonal[i] * d[at2(i, j)];
      }
      for (std::size_t k = 0; k < base.size(); ++k) {
        const double curve = at.curve[k];
        double* qa = &q[at2(base[k].a, 0)];
        double* qb = &q[at2(base[k].b, 0)];
        const double* da = &d[at2(base[k].a, 0)];
        const double* db = &d[at2(base[k].b, 0)];
        for (std::size_t j = 0; j < width; ++j) {
          const double flow = curve * (da[j] - db[j]);
          qa[j] += flow;
          qb[j] -= flow;
        }
      }
      std::array<double, Band> dq{};
      for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < width; ++j) dq[j] += d[at2(i, j)] * q[at2(i, j)];
      }
      std::array<double, Band> alpha{};
      for (std::size_t j = 0; j < width; ++j) alpha[j] = done[j] || !(dq[j] > 0) ? 0 : rz[j] / dq[j];
      std::array<double, Band> rr{};
      for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < width; ++j) {
          const std::size_t k = at2(i, j);
          x[k] += alpha[j] * d[k];
          r[k] -= alpha[j] * q[k];
          rr[j] += r[k] * r[k];
        }
      }
      std::array<double, Band> next{};
      for (std::size_t j = 0; j < width; ++j) done[j] = done[j] || alpha[j] == 0 || rr[j] <= 1e-12 * gg[j];
      for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < width; ++j) {
          const std::size_t k = at2(i, j);
          z[k] = r[k] / at.diagonal[i];
          next[j] += r[k] * z[k];
        }
      }
      for (std::size_t j = 0; j < width; ++j) {
        const double beta = done[j] || rz[j] == 0 ? 0 : next[j] / rz[j];
        rz[j] = next[j];
        for (std::size_t i = 0; i < n; ++i) d[at2(i, j)] = z[at2(i, j)] + beta * d[at2(i, j)];
      }
    }

    std::vector<double> moved(n);
    for (std::size_t j = 0; j < width; ++j) {
      for (std::size_t i = 0; i < n; ++i) moved[i] = theta[i] + x[at2(i, j)];
      const std::vector<double> ratings = toRatings(moved);
      for (std::size_t i = 0; i < n; ++i) drawn[i][first + j] = ratings[i];
    }
  });
}

}  // namespace

std::vector<double> fitRatings(int robots, const std::vector<PairTally>& pairs, double priorDraws,
                               const std::vector<double>* start, int jobs) {
  const auto n = static_cast<std::size_t>(std::max(robots, 0));
  std::vector<double> theta(n, 0.0);
  if (start != nullptr && start->size() == n) theta = toStrengths(*start);
  const std::vector<PairScore> base = scores(robots, pairs);
  Fit fit(base, n, std::max(priorDraws, 1e-6), threadCount(jobs));
  Evaluation at;
  fit.maximise(theta, at);
  return toRatings(theta);
}

std::vector<Rating> rateWithIntervals(int robots, const std::vector<PairTally>& pairs, const RatingOptions& options) {
  const double prior = std::max(options.priorDraws, 1e-6);
  const int threads = threadCount(options.jobs);
  const auto n = static_cast<std::size_t>(std::max(robots, 0));
  const std::vector<PairScore> base = scores(robots, pairs);
  std::vector<double> theta(n, 0.0);
  Fit fit(base, n, prior, threads);
  Evaluation at;
  fit.maximise(theta, at);
  const std::vector<double> best = toRatings(theta);

  std::vector<Rating> out(best.size());
  for (std::size_t i = 0; i < best.size(); ++i) out[i] = {best[i], best[i], best[i]};
  const int samples = std::max(options.bootstrapSamples, 0);
  if (samples == 0 || best.empty()) return out;

  // Each pair's battles drawn again from its own wins, losses and draws.
  double draws = 0;
  for (const PairScore& p : base) draws += p.battles;
  std::vector<std::vector<double>> drawn(n, std::vector<double>(static_cast<std::size_t>(samples)));
  if (draws * samples <= options.exactDraws) {
    std::vector<PairTally> kept;
    kept.reserve(base.size());
    for (const PairTally& t : pairs) {
      if (counted(t, robots)) kept.push_back(t);
    }
    exactSamples(base, kept, n, theta, prior, options, threads, drawn);
  } else {
    linearSamples(base, pairs, robots, n, theta, at, prior, options, threads, drawn);
  }
  for (std::size_t i = 0; i < n; ++i) {
    std::sort(drawn[i].begin(), drawn[i].end());
    out[i].low = quantile(drawn[i], 0.025);
    out[i].high = quantile(drawn[i], 0.975);
  }
  return out;
}

}  // namespace kelvors::match
