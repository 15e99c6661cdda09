// The terminal the program was started from, for what happens before the
// window shows anything: a key awaited there is a line ended with Enter.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/Keyboard.h"

namespace kelvors {

// True when the file descriptor is a terminal.
bool isTerminal(int fd);

// A keyboard read from a terminal line by line: every key asked for waits
// until Enter and then reads as Enter. When the descriptor is not a terminal
// (a pipe, a file, /dev/null) a key is always there at once and nothing is
// read, so scripts never hang.
class TerminalKeyboard final : public Keyboard {
 public:
  // Standard input by default.
  explicit TerminalKeyboard(int fd = 0);

  bool keyPressed() override;
  std::uint8_t readKey() override;
  void flush() override { waiting_.reset(); }
  bool insertMode() const override { return false; }

 private:
  // Reads up to the end of the line (or of the input).
  void awaitEnter();

  int fd_;
  bool terminal_;
  std::optional<std::uint8_t> waiting_;
};

}  // namespace kelvors
