// The PC speaker as it sounded: a square wave whose pitch the game sets and
// leaves on, rendered to 16-bit samples so that every change of tone takes
// effect at its own moment, to the sample. The game's sounds are made of
// tones a millisecond long (the fire sweep, BEEP), far shorter than any
// audio buffer, so the tones are kept as a queue of time-stamped changes
// and played out sample by sample, whatever size of buffer asks for them.
//
// The wave keeps its phase across a change of pitch, its edges are
// smoothed over one sample on each side (a band-limited step, so high
// tones do not alias into the hearing range) and it fades in and out over
// FadeMs at a start and a stop, so that neither clicks.
//
// Plain class: no threads, no locks, no devices. Any host drives it:
//
//   Game side, in time order, stamped with the host's clock in
//   microseconds (real in a window, virtual headless):
//     setTone(timeUs, hz)   the speaker's sound(hz); 0 or less silences
//     silence(timeUs)       noSound
//     bell(timeUs)          the console bell: BellMs at BellHz over whatever
//                           is sounding, which is heard again after it
//   Output side:
//     render(out, n)        the next n samples, from position() on
//     renderUntil(timeUs, sink)   everything up to that moment, for a
//                           recorder that follows the game's own clock
//
// Sample k sounds at the time origin() + k / sampleRate() seconds; a change
// stamped t takes effect at the sample nearest to t. A recorder keeps the
// origin at the program's start. A sink that pulls samples on its own clock
// (an audio device's callback) sets the origin when it first renders, to
// its "now" minus a fixed latency that covers at least one of its buffers,
// so that the changes a buffer needs have all been made when it is asked
// for: see SpeakerStream, which does that for threads of its own. A change
// that arrives after its sample was rendered is late: it takes effect at
// once and is counted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>

namespace kelvors {

class SpeakerModel {
 public:
  static constexpr int DefaultRate = 48000;
  // Full swing of the square wave: loud enough, with room below clipping.
  static constexpr int Amplitude = 5898;
  static constexpr int BellHz = 800;
  static constexpr int BellMs = 120;
  static constexpr int FadeMs = 2;
  // The timer behind the speaker counts down from at most 65536 at
  // 1.19 MHz: slower tones do not exist. Tones above a quarter of the rate
  // cannot be drawn as a square wave and are not played either.
  static constexpr int LowestHz = 19;

  explicit SpeakerModel(int sampleRate = DefaultRate);

  int sampleRate() const { return rate_; }
  int highestHz() const { return rate_ / 4; }
  // Samples in a fade in or out.
  int fadeSamples() const { return fadeSamples_; }

  // The time of sample 0. Changes already queued move with it.
  void setOrigin(std::int64_t timeUs);
  std::int64_t origin() const { return originUs_; }

  // Changes to the speaker. A change stamped earlier than the one before it
  // is taken as made at the same time; one that leaves the speaker as it
  // would be anyway is dropped.
  void setTone(std::int64_t timeUs, int hz);
  void silence(std::int64_t timeUs) { setTone(timeUs, 0); }
  void bell(std::int64_t timeUs);

  // Renders the next out.size() samples.
  void render(std::span<std::int16_t> out);
  void render(std::int16_t* out, std::size_t n) { render(std::span<std::int16_t>(out, n)); }
  // Renders every sample before the one at `timeUs`, in pieces handed to
  // `sink` (nothing when that sample was rendered already).
  void renderUntil(std::int64_t timeUs, const std::function<void(std::span<const std::int16_t>)>& sink);

  // Samples rendered so far: the index of the next one.
  std::uint64_t position() const { return position_; }
  // The index of the sample at `timeUs` (0 for times before the origin).
  std::uint64_t sampleAt(std::int64_t timeUs) const;
  // The time of sample `index`, rounded down to the microsecond.
  std::int64_t timeOf(std::uint64_t index) const;

  // Nothing is sounding, fading or waiting in the queue: what is rendered
  // from here on is silence until the next change.
  bool idle() const;
  // Changes not yet played.
  bool pending() const { return !queue_.empty(); }
  // Changes that came after their sample had been rendered, and the most
  // samples any of them came too late by.
  std::uint64_t lateChanges() const { return lateChanges_; }
  std::uint64_t mostLateSamples() const { return mostLateSamples_; }

 private:
  struct Change {
    std::int64_t timeUs;
    bool bell;
    int hz;
  };
  void apply(const Change& change);
  std::int16_t next();
  std::uint64_t nextChangeSample() const;
  bool audible(int hz) const { return hz >= LowestHz && hz <= highestHz(); }

  int rate_;
  int fadeSamples_;
  std::int64_t originUs_ = 0;
  std::deque<Change> queue_;
  std::int64_t lastChangeUs_ = 0;
  int lastQueuedHz_ = 0;  // the tone the queue leaves on

  std::uint64_t position_ = 0;
  int toneHz_ = 0;
  std::uint64_t bellEnd_ = 0;  // the bell sounds before this sample
  double phase_ = 0.0;         // in periods, 0 <= phase_ < 1
  double step_ = 0.0;          // phase per sample of the last audible tone
  int gain_ = 0;               // in fade steps, 0..fadeSamples_
  std::uint64_t lateChanges_ = 0;
  std::uint64_t mostLateSamples_ = 0;
};

}  // namespace kelvors
