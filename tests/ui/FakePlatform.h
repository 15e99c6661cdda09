// A whole platform for tests of the text screens: a real text console, a
// scripted keyboard, and silent services for the rest.
#pragma once

#include "platform/NullServices.h"
#include "platform/Platform.h"
#include "tests/support/ScriptedKeyboard.h"

namespace kelvors::testing {

struct FakePlatform {
  TextConsole console;
  NullGraphics graphics;
  NullVideo video{VideoMode::Text};
  ScriptedKeyboard keyboard;
  NullSpeaker speaker;
  VirtualClock clock;
  NullFileSystem files;
  NullPrinter printer;
  NullOutput out;
  Platform io{console, graphics, video, keyboard, speaker, clock, files, printer, out};
};

}  // namespace kelvors::testing
