#include "platform/sdl/SdlAudio.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace kelvors {

namespace {
constexpr int BellHz = 800;
constexpr int BellMs = 120;
constexpr float Volume = 0.18f * 32767.0f;
constexpr float FadeMs = 3.0f;
// Whether the machine has anything to play sound on. Without one, SDL would
// still try its drivers in turn, and the ALSA library writes its failure to
// find a card on standard error; a machine without sound simply stays
// silent. A driver named in SDL_AUDIODRIVER is always tried.
bool soundOutputLikely() {
  if (const char* driver = std::getenv("SDL_AUDIODRIVER"); driver != nullptr && *driver != '\0') return true;
  if (std::getenv("PULSE_SERVER") != nullptr) return true;
  std::error_code ec;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr) {
    const std::filesystem::path dir(runtime);
    if (std::filesystem::exists(dir / "pulse" / "native", ec) || std::filesystem::exists(dir / "pipewire-0", ec))
      return true;
  }
  for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", ec)) {
    if (entry.path().filename().string().rfind("pcm", 0) == 0) return true;
  }
  return false;
}

}  // namespace

SdlAudio::SdlAudio() {
  if (!soundOutputLikely() || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  ready_ = true;
}

SdlAudio::~SdlAudio() {
  closeDevice();
  if (ready_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::openDevice() {
  if (device_ != 0) return true;
  if (!ready_) return false;
  SDL_AudioSpec want{};
  want.freq = rate_;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 512;
  want.callback = &SdlAudio::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    // No device after all: stay silent from now on.
    ready_ = false;
    return false;
  }
  rate_ = have.freq;
  phase_ = 0.0;
  lastHz_ = 0;
  level_ = 0.0f;
  smooth_ = 0.0f;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::closeDevice() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void SdlAudio::setTone(int hz) {
  if (hz > 0) {
    silentSinceMs_.reset();
    openDevice();
  }
  toneHz_.store(std::max(hz, 0), std::memory_order_relaxed);
}

void SdlAudio::beep() {
  silentSinceMs_.reset();
  if (openDevice()) beepSamples_.store(rate_ * BellMs / 1000, std::memory_order_relaxed);
}

int SdlAudio::msUntilClose(std::uint64_t nowMs) {
  if (device_ == 0) return -1;
  if (toneHz_.load(std::memory_order_relaxed) > 0 || beepSamples_.load(std::memory_order_relaxed) > 0) {
    silentSinceMs_.reset();
    return -1;
  }
  if (!silentSinceMs_) silentSinceMs_ = nowMs;
  if (nowMs - *silentSinceMs_ < CloseAfterSilenceMs)
    return static_cast<int>(CloseAfterSilenceMs - (nowMs - *silentSinceMs_));
  closeDevice();
  silentSinceMs_.reset();
  return -1;
}

void SdlAudio::callback(void* self, Uint8* stream, int length) {
  static_cast<SdlAudio*>(self)->fill(reinterpret_cast<std::int16_t*>(stream), length / 2);
}

void SdlAudio::fill(std::int16_t* out, int samples) {
  const float fadeStep = 1.0f / (FadeMs * static_cast<float>(rate_) / 1000.0f);
  int beepLeft = beepSamples_.exchange(0, std::memory_order_relaxed);
  const int tone = toneHz_.load(std::memory_order_relaxed);
  for (int i = 0; i < samples; ++i) {
    const int hz = beepLeft > 0 ? BellHz : tone;
    if (beepLeft > 0) --beepLeft;
    // Tones the speaker could make but nobody can hear are kept below the
    // Nyquist limit; the phase runs on so a change of pitch has no jump.
    const int clamped = std::clamp(hz, 0, rate_ / 2 - 1);
    const float target = clamped >= 20 ? 1.0f : 0.0f;
    if (clamped >= 20) lastHz_ = clamped;
    if (lastHz_ > 0 && (target > 0.0f || level_ > 0.0f)) {
      phase_ += static_cast<double>(lastHz_) / rate_;
      if (phase_ >= 1.0) phase_ -= 1.0;
    }
    level_ = level_ < target ? std::min(target, level_ + fadeStep) : std::max(target, level_ - fadeStep);
    const float square = phase_ < 0.5 ? 1.0f : -1.0f;
    // A gentle low-pass takes the harshest edge off the square wave.
    smooth_ += 0.35f * (square * level_ - smooth_);
    out[i] = static_cast<std::int16_t>(smooth_ * Volume);
  }
  if (beepLeft > 0) {
    // Whatever the next buffer needs of the beep, unless a new one came.
    int expected = 0;
    beepSamples_.compare_exchange_strong(expected, beepLeft, std::memory_order_relaxed);
  }
}

}  // namespace kelvors
