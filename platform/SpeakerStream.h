// The speaker model shared between the game's thread and an audio device
// that pulls samples on a thread and a clock of its own (SDL's audio
// callback, a browser's audio worklet).
//
// The game stamps its changes with the host's clock; the device asks for a
// buffer at a time. The samples it is handed at time `now` are those the
// game made at `now - latency`: with a latency of at least one buffer
// every change a buffer needs has been made before the buffer is asked
// for, so the changes keep their places relative to each other, to the
// sample. What a player hears of a change comes that latency later, plus
// whatever the device itself buffers.
//
// The device's clock and the host's drift apart, and a device may start
// late or ask for several buffers at once. The stream follows: while the
// speaker is quiet it quietly moves its time line to the host's clock; while
// a sound plays it moves it only when the device has run so far ahead that
// changes would come too late, or so far behind that the delay would be
// heard.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>

#include "platform/SpeakerModel.h"

namespace kelvors {

class SpeakerStream {
 public:
  struct Stats {
    std::uint64_t buffers = 0;
    // Changes that came after their sample had gone to the device: the
    // stream's underruns.
    std::uint64_t lateChanges = 0;
    std::uint64_t mostLateSamples = 0;
    // Moves of the time line to the host's clock, in quiet and while a
    // sound was playing.
    std::uint64_t quietMoves = 0;
    std::uint64_t soundingMoves = 0;
    // How long after the game made it a buffer's first sample went to the
    // device, in microseconds, over the buffers filled while sound played.
    std::int64_t leastLatencyUs = 0;
    std::int64_t mostLatencyUs = 0;
    std::int64_t totalLatencyUs = 0;
    std::uint64_t soundingBuffers = 0;
  };

  SpeakerStream(int sampleRate, std::int64_t latencyUs);

  // The game's thread: changes stamped with the host's clock.
  void setTone(std::int64_t nowUs, int hz);
  void bell(std::int64_t nowUs);

  // The device's thread: the next buffer, asked for at `nowUs` on the same
  // clock.
  void fill(std::span<std::int16_t> out, std::int64_t nowUs);

  // Nothing sounds and nothing waits to be played.
  bool idle() const;
  int sampleRate() const { return model_.sampleRate(); }
  std::int64_t latencyUs() const { return latencyUs_; }
  Stats stats() const;

 private:
  void followClock(std::int64_t nowUs, std::size_t bufferSamples);

  mutable std::mutex mutex_;
  SpeakerModel model_;
  std::int64_t latencyUs_;
  bool anchored_ = false;
  std::optional<std::int64_t> firstChangeUs_;  // before the first buffer
  Stats stats_;
};

}  // namespace kelvors
