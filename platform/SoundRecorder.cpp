/*
 * Streams the speaker's sound to a WAV file through a SpeakerModel. Each change first renders the
 * samples before its moment and is then queued, so calls must come in time order.
 */
#include "platform/SoundRecorder.h"

#include <iostream>

namespace kelvors {

std::unique_ptr<SoundRecorder> SoundRecorder::open(const std::filesystem::path& path, std::string& error) {
  // The constructor is private, which std::make_unique cannot reach.
  std::unique_ptr<SoundRecorder> recorder(new SoundRecorder(SpeakerModel::DefaultRate));
  if (!recorder->wav_.open(path, recorder->sampleRate())) {
    error = recorder->wav_.error();
    return nullptr;
  }
  return recorder;
}

void SoundRecorder::renderTo(std::int64_t timeUs) {
  if (!wav_.isOpen()) return;
  model_.renderUntil(timeUs, [this](std::span<const std::int16_t> samples) { wav_.write(samples); });
  // The flag keeps it to one message a recording, shared with finish, however many calls follow
  // the failure.
  if (wav_.failed() && !reported_) {
    // The game goes on; the recording stops where the file failed.
    reported_ = true;
    std::cerr << "Kelvors: sound recording: " << wav_.error() << '\n';
  }
}

void SoundRecorder::setTone(std::int64_t timeUs, int hz) {
  renderTo(timeUs);
  model_.setTone(timeUs, hz);
}

void SoundRecorder::bell(std::int64_t timeUs) {
  renderTo(timeUs);
  model_.bell(timeUs);
}

void SoundRecorder::finish(std::int64_t timeUs) {
  renderTo(timeUs);
  if (wav_.isOpen() && !wav_.close() && !reported_) {
    reported_ = true;
    std::cerr << "Kelvors: sound recording: " << wav_.error() << '\n';
  }
}

}  // namespace kelvors
