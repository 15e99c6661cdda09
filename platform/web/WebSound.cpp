#include "platform/web/WebSound.h"

#include "platform/SystemClock.h"

namespace kelvors {

namespace {
// Loud enough to hear, soft enough not to hurt through headphones.
constexpr float Volume = 0.15f;
}  // namespace

void SquareWave::toneChanged(std::uint64_t, int hz) { hz_ = hz > 0 ? hz : 0; }

void SquareWave::render(float* out, int count, int rate) {
  if (hz_ == 0 || rate <= 0) {
    for (int i = 0; i < count; ++i) out[i] = 0.0f;
    return;
  }
  const double step = static_cast<double>(hz_) / rate;
  for (int i = 0; i < count; ++i) {
    out[i] = phase_ < 0.5 ? Volume : -Volume;
    phase_ += step;
    if (phase_ >= 1.0) phase_ -= static_cast<int>(phase_);
  }
}

void WebSpeaker::sound(int hz) { source_.toneChanged(monotonicUs(), hz > 0 ? hz : 0); }
void WebSpeaker::noSound() { source_.toneChanged(monotonicUs(), 0); }

}  // namespace kelvors
