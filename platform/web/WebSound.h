// The speaker in the browser. The page's audio callback pulls samples from
// a SampleSource; the speaker hands it every tone change with the moment it
// happened. What turns tone changes into samples is the one piece to swap
// for a better model of the speaker: everything else stays.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Sound.h"
#include "platform/SpeakerStream.h"

namespace kelvors {

class SampleSource {
 public:
  virtual ~SampleSource() = default;
  // The speaker plays `hz` (0: silent) from `atUs` on, in microseconds of
  // the host's clock.
  virtual void toneChanged(std::uint64_t atUs, int hz) = 0;
  // The console bell at `atUs`, over whatever the speaker plays.
  virtual void bell(std::uint64_t atUs) = 0;
  // Fills `count` mono samples in -1..1 at `rate` samples a second, the
  // sound that follows the samples handed out before.
  virtual void render(float* out, int count, int rate) = 0;
};

// The speaker model on the page's audio clock: every tone change is played
// from its own sample, as in the window. The stream is made at the first
// buffer, when the page's sample rate is known; changes before it fall in
// the silence before the player's first key and are not kept.
class ModelledSpeaker final : public SampleSource {
 public:
  void toneChanged(std::uint64_t atUs, int hz) override;
  void bell(std::uint64_t atUs) override;
  void render(float* out, int count, int rate) override;

 private:
  std::optional<SpeakerStream> stream_;
  std::vector<std::int16_t> samples_;
};

// The game's speaker: remembers nothing of its own, tells the source. The
// drawing before a tone change takes its time first (`settle`), as on the
// adapter and in the other hosts, so that a sound starts when the picture
// before it is done.
class WebSpeaker final : public Speaker {
 public:
  WebSpeaker(SampleSource& source, std::function<void()> settle) : source_(source), settle_(std::move(settle)) {}
  void sound(int hz) override;
  void noSound() override;

 private:
  SampleSource& source_;
  std::function<void()> settle_;
};

}  // namespace kelvors
