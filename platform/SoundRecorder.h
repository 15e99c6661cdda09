// KELVORS_SOUND_WAV: everything the speaker plays during a run, written to a
// WAV file on the game's own clock. The file starts at the program's start
// and runs to its end, silence included, so that a sample's place in it is
// the game's time since start. The recording renders as the game goes: up
// to each change of the speaker when it is made, and to the end when the
// program ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/SpeakerModel.h"
#include "platform/WavWriter.h"

namespace kelvors {

class SoundRecorder {
 public:
  // Nothing, with `error` set, when the file cannot be made.
  static std::unique_ptr<SoundRecorder> open(const std::filesystem::path& path, std::string& error);

  // Times in microseconds since the program's start, in order.
  void setTone(std::int64_t timeUs, int hz);
  void bell(std::int64_t timeUs);
  // Renders to `timeUs` and closes the file; later calls do nothing.
  void finish(std::int64_t timeUs);

  int sampleRate() const { return model_.sampleRate(); }

 private:
  explicit SoundRecorder(int rate) : model_(rate) {}
  void renderTo(std::int64_t timeUs);

  SpeakerModel model_;
  WavWriter wav_;
  bool reported_ = false;
};

}  // namespace kelvors
