// The PC speaker through SDL audio: a square wave at the frequency last
// set, faded in and out over a few milliseconds so that starting and
// stopping a tone does not click. Without an audio device it stays silent.
// The device is opened at the first sound and closed again after a while
// of silence, so that a quiet game has no audio thread waking up.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <optional>

namespace kelvors {

class SdlAudio {
 public:
  SdlAudio();
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool available() const { return ready_; }
  void setTone(int hz);  // 0 silences
  // A short beep over whatever the speaker is doing, for the console bell.
  void beep();
  // For an idle host at `nowMs`: closes the device once it has been silent
  // long enough; the milliseconds until that is due, -1 for nothing due.
  int msUntilClose(std::uint64_t nowMs);

  static constexpr std::uint64_t CloseAfterSilenceMs = 2000;

 private:
  bool openDevice();
  void closeDevice();
  static void callback(void* self, Uint8* stream, int length);
  void fill(std::int16_t* out, int samples);

  bool ready_ = false;  // the audio subsystem is there
  SDL_AudioDeviceID device_ = 0;
  std::optional<std::uint64_t> silentSinceMs_;
  int rate_ = 48000;
  std::atomic<int> toneHz_{0};
  std::atomic<int> beepSamples_{0};
  // Owned by the audio thread.
  double phase_ = 0.0;
  int lastHz_ = 0;
  float level_ = 0.0f;
  float smooth_ = 0.0f;
};

}  // namespace kelvors
