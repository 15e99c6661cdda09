// The speaker as it should sound, worked out from a schedule of tones on
// its own: an ideal square wave whose pitch changes at the sample nearest
// to each change and whose phase runs on across changes, starting at the
// beginning of a period after silence; and a comparison of rendered
// samples with it that allows a fade in and out at a start and a stop and
// the smoothing of the wave's edges.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace kelvors::squarewave {

struct Tone {
  std::int64_t timeUs;
  int hz;  // 0: silence
};

struct Ideal {
  // Per sample: +1 or -1 while a tone sounds, 0 in silence.
  std::vector<int> level;
  // Per sample: within one sample of an edge of the wave.
  std::vector<bool> nearEdge;
  // Per sample: the fade's gain, 0..1, as a fade of `fade` samples gives it.
  std::vector<double> gain;
};

inline std::size_t sampleOf(std::int64_t timeUs, int rate) {
  return static_cast<std::size_t>((timeUs * rate + 500'000) / 1'000'000);
}

// `schedule` in time order; `samples` long.
inline Ideal idealWave(const std::vector<Tone>& schedule, int rate, std::size_t samples, int fade) {
  Ideal ideal;
  ideal.level.assign(samples, 0);
  ideal.nearEdge.assign(samples, false);
  ideal.gain.assign(samples, 0.0);
  std::size_t next = 0;
  int hz = 0;
  double phase = 0.0, step = 0.0;
  int gain = 0;
  for (std::size_t k = 0; k < samples; ++k) {
    while (next < schedule.size() && sampleOf(schedule[next].timeUs, rate) <= k) hz = schedule[next++].hz;
    if (hz > 0) {
      step = static_cast<double>(hz) / rate;
      gain = std::min(gain + 1, fade);
    } else if (gain > 0) {
      --gain;
    }
    if (gain == 0) {
      phase = 0.0;
      continue;
    }
    ideal.level[k] = phase < 0.5 ? 1 : -1;
    const double toHalf = std::abs(phase - 0.5);
    const double toWrap = std::min(phase, 1.0 - phase);
    ideal.nearEdge[k] = toHalf < step * 1.01 || toWrap < step * 1.01;
    ideal.gain[k] = static_cast<double>(gain) / fade;
    phase += step;
    if (phase >= 1.0) phase -= 1.0;
  }
  return ideal;
}

struct Comparison {
  std::size_t compared = 0;       // samples away from edges
  std::size_t mismatched = 0;     // of those, off by more than `tolerance`
  std::size_t edgeOverflows = 0;  // samples at an edge beyond the fade's level
  std::string firstMismatch;
};

// Away from the wave's edges every sample must be the ideal level times the
// fade's gain times `amplitude`, within `tolerance`; at an edge it may be
// anything between the two levels.
inline Comparison compareWithIdeal(const std::vector<std::int16_t>& samples, const Ideal& ideal, int amplitude,
                                   int tolerance = 1) {
  Comparison c;
  for (std::size_t k = 0; k < samples.size() && k < ideal.level.size(); ++k) {
    const double expected = ideal.level[k] * ideal.gain[k] * amplitude;
    if (ideal.nearEdge[k]) {
      if (std::abs(samples[k]) > ideal.gain[k] * amplitude + tolerance) ++c.edgeOverflows;
      continue;
    }
    ++c.compared;
    if (std::abs(samples[k] - expected) > tolerance) {
      if (c.mismatched == 0) {
        std::ostringstream s;
        s << "sample " << k << ": " << samples[k] << " where " << expected << " was due";
        c.firstMismatch = s.str();
      }
      ++c.mismatched;
    }
  }
  return c;
}

}  // namespace kelvors::squarewave
