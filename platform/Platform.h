// The machine the game runs on: one bundle of the narrow services, handed
// to game code by reference. Hosts (the SDL window, the headless test host,
// the silent sinks of the simulator) fill it in.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Graphics.h"
#include "platform/Keyboard.h"
#include "platform/Sound.h"
#include "platform/TextConsole.h"

namespace kelvors {

enum class VideoMode : std::uint8_t { Text, Graphics };

class Video {
 public:
  virtual ~Video() = default;
  virtual bool graphicsAvailable() const = 0;  // the adapter check
  virtual void setMode(VideoMode mode) = 0;    // entering text mode clears the text screen
  virtual VideoMode mode() const = 0;
};

// Standard output of the process (start-up messages, tools).
class ProcessOutput {
 public:
  virtual ~ProcessOutput() = default;
  virtual void write(std::string_view text) = 0;
};

struct Platform {
  TextConsole& console;
  Graphics& graphics;
  Video& video;
  Keyboard& keyboard;
  Speaker& speaker;
  Clock& clock;
  FileSystem& files;
  Printer& printer;
  ProcessOutput& out;
};

}  // namespace kelvors
