#include "platform/sdl/SdlAudio.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <span>

#include "platform/SystemClock.h"

namespace kelvors {

namespace {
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
  want.freq = SpeakerModel::DefaultRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = BufferSamples;
  want.callback = &SdlAudio::callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // The callback starts only when the device is unpaused, after the stream
  // is in place.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) {
    // No device after all: stay silent from now on.
    ready_ = false;
    return false;
  }
  // Two buffers: the one the device asks for, and one more for a callback
  // that comes early or asks twice in a row.
  const std::int64_t latencyUs = 2 * static_cast<std::int64_t>(have.samples) * 1'000'000 / have.freq;
  stream_ = std::make_unique<SpeakerStream>(have.freq, latencyUs);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudio::closeDevice() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

void SdlAudio::setTone(std::int64_t nowUs, int hz) {
  toneHz_ = std::max(hz, 0);
  if (hz > 0) {
    silentSinceMs_.reset();
    openDevice();
  }
  if (device_ != 0) stream_->setTone(nowUs, hz);
}

void SdlAudio::bell(std::int64_t nowUs) {
  silentSinceMs_.reset();
  if (openDevice()) stream_->bell(nowUs);
}

int SdlAudio::msUntilClose(std::uint64_t nowMs) {
  if (device_ == 0) return -1;
  if (toneHz_ > 0) {
    silentSinceMs_.reset();
    return -1;
  }
  // A bell or a fade still playing: looked at again once it has ended.
  if (!stream_->idle()) {
    silentSinceMs_.reset();
    return SpeakerModel::BellMs;
  }
  if (!silentSinceMs_) silentSinceMs_ = nowMs;
  if (nowMs - *silentSinceMs_ < CloseAfterSilenceMs)
    return static_cast<int>(CloseAfterSilenceMs - (nowMs - *silentSinceMs_));
  closeDevice();
  silentSinceMs_.reset();
  return -1;
}

std::optional<SpeakerStream::Stats> SdlAudio::stats() const {
  if (!stream_) return std::nullopt;
  return stream_->stats();
}

void SdlAudio::callback(void* self, Uint8* stream, int length) {
  auto& audio = *static_cast<SdlAudio*>(self);
  const std::span<std::int16_t> out(reinterpret_cast<std::int16_t*>(stream), static_cast<std::size_t>(length) / 2);
  audio.stream_->fill(out, static_cast<std::int64_t>(monotonicUs()));
}

}  // namespace kelvors
