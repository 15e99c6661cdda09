// The speaker in the browser. The page's audio callback pulls samples from
// a SampleSource; the speaker hands it every tone change with the moment it
// happened. What turns tone changes into samples is the one piece to swap
// for a better model of the speaker: everything else stays.
#pragma once

#include <cstdint>

#include "platform/Sound.h"

namespace kelvors {

class SampleSource {
 public:
  virtual ~SampleSource() = default;
  // The speaker plays `hz` (0: silent) from `atUs` on, in microseconds of
  // the host's clock.
  virtual void toneChanged(std::uint64_t atUs, int hz) = 0;
  // Fills `count` mono samples in -1..1 at `rate` samples a second, the
  // sound that follows the samples handed out before.
  virtual void render(float* out, int count, int rate) = 0;
};

// The current tone as a square wave, at a modest volume: what is sounding
// when the page asks for samples is what it gets.
class SquareWave final : public SampleSource {
 public:
  void toneChanged(std::uint64_t atUs, int hz) override;
  void render(float* out, int count, int rate) override;

 private:
  int hz_ = 0;
  double phase_ = 0.0;  // 0..1 within the current period
};

// The game's speaker: remembers nothing of its own, tells the source.
class WebSpeaker final : public Speaker {
 public:
  explicit WebSpeaker(SampleSource& source) : source_(source) {}
  void sound(int hz) override;
  void noSound() override;

 private:
  SampleSource& source_;
};

}  // namespace kelvors
