// A whole platform for tests of the text screens: a real text console, a
// queue of keys, and silent services for the rest.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/NullServices.h"
#include "platform/Platform.h"

namespace kelvors::testing {

// A type-ahead buffer the test fills. Reading from an empty buffer is a
// fault of the code under test (it would hang on a real keyboard), so it
// is counted and answers Enter.
class QueueKeyboard final : public Keyboard {
 public:
  void type(std::string_view text) {
    for (char c : text) codes.push_back(static_cast<std::uint8_t>(c));
  }
  void extended(std::uint8_t scanCode) {
    codes.push_back(0);
    codes.push_back(scanCode);
  }
  bool keyPressed() override {
    ++polls;
    if (codes.empty() && !arriving.empty()) {  // a key "pressed" while polling
      codes.push_back(arriving.front());
      arriving.pop_front();
    }
    return !codes.empty();
  }
  std::uint8_t readKey() override {
    if (codes.empty() && !arriving.empty()) keyPressed();
    if (codes.empty()) {
      ++emptyReads;
      return 13;
    }
    const std::uint8_t k = codes.front();
    codes.pop_front();
    return k;
  }
  void flush() override {
    codes.clear();
    ++flushes;
  }
  bool insertMode() const override { return false; }

  std::deque<std::uint8_t> codes;
  std::deque<std::uint8_t> arriving;  // keys that come in only after a flush
  int polls = 0, emptyReads = 0, flushes = 0;
};

struct FakePlatform {
  TextConsole console;
  NullGraphics graphics;
  NullVideo video{VideoMode::Text};
  QueueKeyboard keyboard;
  NullSpeaker speaker;
  VirtualClock clock;
  NullFileSystem files;
  NullPrinter printer;
  NullOutput out;
  Platform io{console, graphics, video, keyboard, speaker, clock, files, printer, out};
};

}  // namespace kelvors::testing
