#include "platform/web/WebSound.h"

#include "platform/SystemClock.h"

namespace kelvors {

namespace {
// The page's audio callback asks for a buffer while the one before it
// plays: two buffers of latency leave every change a buffer needs made
// before it is asked for.
constexpr int LatencyBuffers = 2;
}  // namespace

void ModelledSpeaker::toneChanged(std::uint64_t atUs, int hz) {
  if (stream_) stream_->setTone(static_cast<std::int64_t>(atUs), hz > 0 ? hz : 0);
}

void ModelledSpeaker::bell(std::uint64_t atUs) {
  if (stream_) stream_->bell(static_cast<std::int64_t>(atUs));
}

void ModelledSpeaker::render(float* out, int count, int rate) {
  if (count <= 0) return;
  if (rate <= 0) {
    for (int i = 0; i < count; ++i) out[i] = 0.0f;
    return;
  }
  if (!stream_ || stream_->sampleRate() != rate) {
    const std::int64_t bufferUs = static_cast<std::int64_t>(count) * 1'000'000 / rate;
    stream_.emplace(rate, LatencyBuffers * bufferUs);
  }
  samples_.resize(static_cast<std::size_t>(count));
  stream_->fill(samples_, static_cast<std::int64_t>(monotonicUs()));
  for (int i = 0; i < count; ++i) out[i] = static_cast<float>(samples_[static_cast<std::size_t>(i)]) / 32768.0f;
}

void WebSpeaker::sound(int hz) {
  if (settle_) settle_();
  source_.toneChanged(monotonicUs(), hz > 0 ? hz : 0);
}
void WebSpeaker::noSound() {
  if (settle_) settle_();
  source_.toneChanged(monotonicUs(), 0);
}

}  // namespace kelvors
