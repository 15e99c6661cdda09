// The PC speaker through SDL audio, played by the speaker model (see
// platform/SpeakerStream.h): every change of tone is stamped with the host's
// clock by the game's thread and played by the audio callback a fixed
// latency later, at its own sample. Without an audio device it stays silent.
// The device is opened at the first sound and closed again after a while
// of silence, so that a quiet game has no audio thread waking up.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/SpeakerStream.h"

namespace kelvors {

class SdlAudio {
 public:
  SdlAudio();
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool available() const { return ready_; }
  // Changes made at `nowUs` on the clock of monotonicUs.
  void setTone(std::int64_t nowUs, int hz);  // 0 silences
  // The console bell: a short beep over whatever the speaker is doing.
  void bell(std::int64_t nowUs);
  // For an idle host at `nowMs`: closes the device once it has been silent
  // long enough; the milliseconds until that is due, -1 for nothing due.
  int msUntilClose(std::uint64_t nowMs);
  // What the stream of the device open now (or last open) measured.
  std::optional<SpeakerStream::Stats> stats() const;
  // The latency between a change and its sample going to the device.
  std::int64_t latencyUs() const { return stream_ ? stream_->latencyUs() : 0; }

  static constexpr std::uint64_t CloseAfterSilenceMs = 2000;
  // Samples in a buffer of the device: 10.7 ms at 48 kHz.
  static constexpr int BufferSamples = 512;

 private:
  bool openDevice();
  void closeDevice();
  static void callback(void* self, Uint8* stream, int length);

  bool ready_ = false;  // the audio subsystem is there
  SDL_AudioDeviceID device_ = 0;
  std::optional<std::uint64_t> silentSinceMs_;
  std::unique_ptr<SpeakerStream> stream_;
  int toneHz_ = 0;
};

}  // namespace kelvors
