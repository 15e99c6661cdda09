// The machine a battle without a player runs on: no screen, no speaker, a
// virtual clock, and a keyboard nobody types on. Each thread of battles
// owns one, so nothing mutable is shared between them.
#pragma once

#include <cstdint>

#include "platform/NullServices.h"
#include "platform/Platform.h"

namespace kelvors::match {

// A keyboard whose key is always pressed, so that WAIT never waits, and
// which never hands a key to anyone: GETKEY stays 0.
class PressedKeyboard final : public Keyboard {
 public:
  bool keyPressed() override { return true; }
  std::uint8_t readKey() override { return 0; }
  void flush() override {}
  bool insertMode() const override { return false; }
};

// One machine without a screen; each thread of battles owns one.
struct HeadlessMachine {
  TextConsole console;
  NullGraphics graphics;
  NullVideo video;
  PressedKeyboard keyboard;
  NullSpeaker speaker;
  VirtualClock clock;
  NullFileSystem files;
  NullPrinter printer;
  NullOutput out;
  Platform io{console, graphics, video, keyboard, speaker, clock, files, printer, out};
};

}  // namespace kelvors::match
