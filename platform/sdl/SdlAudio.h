// The PC speaker through SDL audio: a square wave at the frequency last
// set, faded in and out over a few milliseconds so that starting and
// stopping a tone does not click. Without an audio device it stays silent.
#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>

namespace kelvors {

class SdlAudio {
 public:
  SdlAudio();
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool available() const { return device_ != 0; }
  void setTone(int hz);  // 0 silences
  // A short beep over whatever the speaker is doing, for the console bell.
  void beep();

 private:
  static void callback(void* self, Uint8* stream, int length);
  void fill(std::int16_t* out, int samples);

  SDL_AudioDeviceID device_ = 0;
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
