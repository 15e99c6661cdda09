/*
 * Turns time-stamped speaker changes into 16-bit samples. setTone and bell only queue a change;
 * render applies it once position_ reaches its sample, and next then makes one sample from the
 * pitch, the fade gain and the phase. The queue holds times, not sample numbers, so moving the
 * origin also moves the changes still waiting.
 */
#include "platform/SpeakerModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kelvors {

namespace {

// Stands for an empty queue. It lies beyond any position reached, so the loop in render ends
// without a test of its own.
constexpr std::uint64_t NoSample = std::numeric_limits<std::uint64_t>::max();

// The correction that turns a jump of the wave at phase 0 into a
// band-limited step: nonzero only within one sample of the jump.
double stepCorrection(double t, double dt) {
  // Just after the jump the correction climbs from -1 to 0, and just before it from 0 to 1, so
  // both sides of a rising edge meet at 0.
  if (t < dt) {
    const double x = t / dt;
    return x + x - x * x - 1.0;
  }
  if (t > 1.0 - dt) {
    const double x = (t - 1.0) / dt;
    return x * x + x + x + 1.0;
  }
  return 0.0;
}

double squareWave(double phase, double dt) {
  double v = phase < 0.5 ? 1.0 : -1.0;
  v += stepCorrection(phase, dt);
  // The falling edge is the same jump half a period away and downwards, hence subtracted.
  double half = phase + 0.5;
  if (half >= 1.0) half -= 1.0;
  v -= stepCorrection(half, dt);
  return v;
}

}  // namespace

SpeakerModel::SpeakerModel(int sampleRate)
    : rate_(std::max(sampleRate, 8000)), fadeSamples_(std::max(1, rate_ * FadeMs / 1000)) {}

void SpeakerModel::setOrigin(std::int64_t timeUs) { originUs_ = timeUs; }

std::uint64_t SpeakerModel::sampleAt(std::int64_t timeUs) const {
  if (timeUs <= originUs_) return 0;
  const auto us = static_cast<std::uint64_t>(timeUs - originUs_);
  // Split so that the product cannot overflow over any real run.
  const std::uint64_t seconds = us / 1'000'000;
  const std::uint64_t rest = us % 1'000'000;
  // The added half rounds to the nearest sample: at 48000 Hz, 10 us gives sample 0 and 11 us
  // sample 1.
  return seconds * static_cast<std::uint64_t>(rate_) + (rest * static_cast<std::uint64_t>(rate_) + 500'000) / 1'000'000;
}

std::int64_t SpeakerModel::timeOf(std::uint64_t index) const {
  const std::uint64_t rate = static_cast<std::uint64_t>(rate_);
  return originUs_ + static_cast<std::int64_t>(index / rate * 1'000'000 + index % rate * 1'000'000 / rate);
}

void SpeakerModel::setTone(std::int64_t timeUs, int hz) {
  const int tone = audible(hz) ? hz : 0;
  // Compared with the tone the queue ends on, not the one sounding now, which may still have
  // changes ahead of it.
  if (tone == lastQueuedHz_) return;
  // Keeps the queue in time order, which render relies on as it looks only at the front.
  timeUs = std::max(timeUs, lastChangeUs_);
  lastChangeUs_ = timeUs;
  lastQueuedHz_ = tone;
  queue_.push_back(Change{timeUs, false, tone});
}

void SpeakerModel::bell(std::int64_t timeUs) {
  timeUs = std::max(timeUs, lastChangeUs_);
  lastChangeUs_ = timeUs;
  queue_.push_back(Change{timeUs, true, BellHz});
}

std::uint64_t SpeakerModel::nextChangeSample() const {
  return queue_.empty() ? NoSample : sampleAt(queue_.front().timeUs);
}

void SpeakerModel::apply(const Change& change) {
  const std::uint64_t due = sampleAt(change.timeUs);
  if (due < position_) {
    ++lateChanges_;
    mostLateSamples_ = std::max(mostLateSamples_, position_ - due);
  }
  if (change.bell) {
    // Timed from its own moment, so a late bell still ends when it should.
    bellEnd_ = due + static_cast<std::uint64_t>(rate_) * BellMs / 1000;
  } else {
    // During a bell this changes only what is heard after it, since next prefers the bell.
    toneHz_ = change.hz;
  }
}

std::int16_t SpeakerModel::next() {
  const int hz = position_ < bellEnd_ ? BellHz : toneHz_;
  if (audible(hz)) {
    step_ = static_cast<double>(hz) / rate_;
    // One step a sample, so a tone that returns during a fade-out climbs from the level reached
    // instead of jumping.
    gain_ = std::min(gain_ + 1, fadeSamples_);
  } else if (gain_ > 0) {
    // Fading out at the pitch that was sounding.
    --gain_;
  }
  if (gain_ == 0) {
    // A tone that starts from silence starts at the beginning of its wave.
    phase_ = 0.0;
    return 0;
  }
  const double v = squareWave(phase_, step_) * Amplitude * gain_ / fadeSamples_;
  phase_ += step_;
  if (phase_ >= 1.0) phase_ -= 1.0;
  return static_cast<std::int16_t>(std::lround(v));
}

void SpeakerModel::render(std::span<std::int16_t> out) {
  std::uint64_t due = nextChangeSample();
  for (std::int16_t& sample : out) {
    // Several changes can fall due at one sample; they are applied in order before it is made.
    while (due <= position_) {
      apply(queue_.front());
      queue_.pop_front();
      due = nextChangeSample();
    }
    sample = next();
    ++position_;
  }
}

void SpeakerModel::renderUntil(std::int64_t timeUs, const std::function<void(std::span<const std::int16_t>)>& sink) {
  std::array<std::int16_t, 4096> block{};
  for (std::uint64_t end = sampleAt(timeUs); position_ < end;) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(end - position_, block.size()));
    render(std::span<std::int16_t>(block.data(), n));
    // The block is reused for the next piece, so the sink must use or copy the samples before it
    // returns.
    sink(std::span<const std::int16_t>(block.data(), n));
  }
}

bool SpeakerModel::idle() const { return queue_.empty() && gain_ == 0 && position_ >= bellEnd_ && !audible(toneHz_); }

}  // namespace kelvors
