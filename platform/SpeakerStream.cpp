#include "platform/SpeakerStream.h"

#include <algorithm>
#include <cstdlib>

namespace kelvors {

namespace {
// A quiet stream moves its time line once it is this far off.
constexpr std::int64_t QuietSlackUs = 1000;
// A device this far behind the game makes the delay a nuisance: the time
// line moves even in the middle of a sound. A sound card plays at its own
// steady rate and never gets there; a device that took long to start, or
// one that a busy machine keeps waiting, plays its sound late but whole
// until then.
constexpr std::int64_t MostBehindUs = 500'000;
}  // namespace

SpeakerStream::SpeakerStream(int sampleRate, std::int64_t latencyUs)
    : model_(sampleRate), latencyUs_(std::max<std::int64_t>(latencyUs, 0)) {}

void SpeakerStream::setTone(std::int64_t nowUs, int hz) {
  const std::lock_guard lock(mutex_);
  if (!anchored_ && !firstChangeUs_) firstChangeUs_ = nowUs;
  model_.setTone(nowUs, hz);
}

void SpeakerStream::bell(std::int64_t nowUs) {
  const std::lock_guard lock(mutex_);
  if (!anchored_ && !firstChangeUs_) firstChangeUs_ = nowUs;
  model_.bell(nowUs);
}

void SpeakerStream::followClock(std::int64_t nowUs, std::size_t bufferSamples) {
  const std::int64_t due = nowUs - latencyUs_;
  if (!anchored_) {
    // A device that took long to start plays the first sound late but
    // whole, from its first change on.
    model_.setOrigin(firstChangeUs_ ? std::min(due, *firstChangeUs_) : due);
    anchored_ = true;
    return;
  }
  // Where the game's time `due` is in the samples, against where the
  // device is: positive when the device is ahead of the game.
  const std::int64_t at = model_.timeOf(model_.position());
  const std::int64_t ahead = at - due;
  const std::int64_t bufferUs = static_cast<std::int64_t>(bufferSamples) * 1'000'000 / model_.sampleRate();
  const bool quiet = model_.idle();
  const bool move = quiet ? std::abs(ahead) > QuietSlackUs
                          : ahead > std::max<std::int64_t>(latencyUs_ - bufferUs, 0) || -ahead > MostBehindUs;
  if (!move) return;
  model_.setOrigin(model_.origin() - ahead);
  ++(quiet ? stats_.quietMoves : stats_.soundingMoves);
}

void SpeakerStream::fill(std::span<std::int16_t> out, std::int64_t nowUs) {
  const std::lock_guard lock(mutex_);
  followClock(nowUs, out.size());
  const bool sounding = !model_.idle();
  if (sounding) {
    const std::int64_t latency = nowUs - model_.timeOf(model_.position());
    if (stats_.soundingBuffers == 0) {
      stats_.leastLatencyUs = stats_.mostLatencyUs = latency;
    } else {
      stats_.leastLatencyUs = std::min(stats_.leastLatencyUs, latency);
      stats_.mostLatencyUs = std::max(stats_.mostLatencyUs, latency);
    }
    stats_.totalLatencyUs += latency;
    ++stats_.soundingBuffers;
  }
  model_.render(out);
  ++stats_.buffers;
}

bool SpeakerStream::idle() const {
  const std::lock_guard lock(mutex_);
  return model_.idle();
}

SpeakerStream::Stats SpeakerStream::stats() const {
  const std::lock_guard lock(mutex_);
  Stats s = stats_;
  s.lateChanges = model_.lateChanges();
  s.mostLateSamples = model_.mostLateSamples();
  return s;
}

}  // namespace kelvors
