#include "platform/Host.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>
#include <system_error>

#include "platform/HostFiles.h"
#include "platform/InstallFolders.h"

namespace kelvors {

namespace {

// Since this never returns, callers use the checked value right after the test without an else
// branch. Standard output is flushed first so that earlier output is not lost behind the message.
[[noreturn]] void setupFailure(const std::string& message) {
  std::fflush(stdout);
  std::cerr << "Kelvors: " << message << '\n';
  std::exit(HostSetupExitCode);
}

// A variable set to nothing counts as unset, so an empty KELVORS_SEED leaves the seed to the
// default.
std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// A game started from the desktop menu works in the player's own robot
// folder, made on the first start, where the sample robots are offered.
std::filesystem::path desktopFolder() {
  std::string error;
  const std::optional<std::filesystem::path> folder =
      makeUserRobotFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), error);
  if (!folder) setupFailure(error);
  if (const auto data = installedDataFolder()) offerSampleRobots(*data / "robots", *folder);
  return *folder;
}

}  // namespace

Host::~Host() = default;

void StdOutput::write(std::string_view text) {
  // Written by length, so zero bytes inside the text pass through.
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

HostOptions hostOptionsFromEnvironment() {
  HostOptions options;
  if (const auto seed = environment("KELVORS_SEED")) {
    std::uint32_t value = 0;
    const auto [end, ec] = std::from_chars(seed->data(), seed->data() + seed->size(), value);
    if (ec != std::errc{} || end != seed->data() + seed->size()) {
      setupFailure("KELVORS_SEED must be a whole number from 0 to 4294967295, not \"" + *seed + "\"");
    }
    options.seed = value;
  }
  if (const auto printer = environment("KELVORS_PRINTER")) options.printerFile = *printer;
  if (const auto dump = environment("KELVORS_DUMP")) options.dumpFolder = *dump;
  if (const auto keys = environment("KELVORS_KEYS")) options.keysFile = *keys;
  if (const auto wav = environment("KELVORS_SOUND_WAV")) options.soundFile = *wav;
  if (const auto record = environment("KELVORS_RECORD")) {
    // Looked at before the game starts: a battle fought for a record that
    // cannot be kept would be lost.
    if (const std::optional<std::string> problem = outputProblem(*record)) setupFailure("KELVORS_RECORD: " + *problem);
    options.recordFile = *record;
  }
  if (const auto desktop = environment("KELVORS_DESKTOP")) {
    if (*desktop != "1") setupFailure("KELVORS_DESKTOP must be 1 or unset, not \"" + *desktop + "\"");
    options.workFolder = desktopFolder();
  }
  if (const auto speed = environment("KELVORS_VIDEO_SPEED")) {
    const auto rate = parseVideoSpeed(*speed);
    if (!rate) {
      setupFailure(
          "KELVORS_VIDEO_SPEED must be \"max\" or a whole number of kilobytes a second from 1 to 1000000, not \"" +
          *speed + "\"");
    }
    options.videoBytesPerSecond = *rate;
  }
  if (const auto scale = environment("KELVORS_SCALE")) {
    if (*scale != "sharp" && *scale != "even")
      setupFailure("KELVORS_SCALE must be \"sharp\" or \"even\", not \"" + *scale + "\"");
    options.sharpScaling = *scale == "sharp";
  }
  if (const auto renderer = environment("KELVORS_RENDERER")) {
    if (*renderer == "software") {
      options.renderer = HostOptions::Renderer::Software;
    } else if (*renderer == "accelerated") {
      options.renderer = HostOptions::Renderer::Accelerated;
    } else {
      setupFailure("KELVORS_RENDERER must be \"software\" or \"accelerated\", not \"" + *renderer + "\"");
    }
  }
  return options;
}

std::optional<KeyScript> loadKeyScript(const HostOptions& options) {
  std::string text;
  std::string source = "key script";
  if (options.keysFile) {
    std::string error;
    std::optional<std::string> read = readHostFile(*options.keysFile, KeyScriptLimit, error);
    if (!read) setupFailure("cannot read the key script " + error);
    text = std::move(*read);
    source = options.keysFile->string();
  } else if (!options.keyLines.empty()) {
    for (const std::string& line : options.keyLines) text += line + '\n';
  } else {
    return std::nullopt;
  }
  std::string error;
  auto items = parseKeyScript(text, error);
  if (!items) setupFailure(source + ": " + error);
  return KeyScript(std::move(*items));
}

std::unique_ptr<SoundRecorder> openSoundRecording(const HostOptions& options) {
  if (!options.soundFile) return nullptr;
  std::string error;
  auto recorder = SoundRecorder::open(*options.soundFile, error);
  if (!recorder) setupFailure("cannot write the sound recording " + error);
  return recorder;
}

}  // namespace kelvors
