// A keyboard for tests: a type-ahead buffer the test fills, and keys the
// player presses only later.
#pragma once

#include <cstdint>
#include <deque>
#include <string_view>

#include "platform/Keyboard.h"

namespace kelvors::testing {

// Keys waiting now (`codes`, dropped by a flush) and keys pressed later
// (`arriving`, taken one at a time once the buffer is empty, so a flush never
// eats them). Reading when neither holds a key is a fault of the code under
// test (it would hang on a real keyboard): it is counted and answered with
// the code the fixture picks.
class QueueKeyboard final : public Keyboard {
 public:
  explicit QueueKeyboard(std::uint8_t emptyAnswer = key::Enter) : emptyAnswer_(emptyAnswer) {}

  void type(std::string_view text) {
    for (char c : text) codes.push_back(static_cast<std::uint8_t>(c));
  }
  void extended(std::uint8_t scanCode) {
    codes.push_back(0);
    codes.push_back(scanCode);
  }

  bool keyPressed() override {
    ++polls;
    arrive();
    return !codes.empty();
  }
  std::uint8_t readKey() override {
    arrive();
    if (codes.empty()) {
      ++emptyReads;
      return emptyAnswer_;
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
  std::deque<std::uint8_t> arriving;
  int polls = 0, emptyReads = 0, flushes = 0;

 private:
  void arrive() {
    if (codes.empty() && !arriving.empty()) {
      codes.push_back(arriving.front());
      arriving.pop_front();
    }
  }

  std::uint8_t emptyAnswer_;
};

}  // namespace kelvors::testing
