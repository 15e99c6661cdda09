// Program-wide settings and flags. Nothing here is saved between runs.
#pragma once

#include <cstdint>
#include <string>

namespace kelvors {

struct Settings {
  bool soundOn = true;
  bool traceOn = false;
  std::uint16_t turnDelay = 0;  // ms after each battle turn, 0..1000
  std::uint8_t maxBarriers = 20;
  // The built-in robot's password; a setting rather than a constant so that
  // it can be changed without a rebuild.
  std::string defaultRobotPassword = "QMD";
  // Where each battle fought is kept as a replay file (KELVORS_RECORD);
  // empty for nowhere.
  std::string recordFile;
};

struct Flags {
  bool battleRunning = false;
  bool factoryRequested = false;
};

}  // namespace kelvors
