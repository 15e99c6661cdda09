/*
 * Makes each finished line of a terminal one Enter key and drops the characters before it. Other
 * input yields Enter without being read.
 */
#include "platform/Terminal.h"

#include <unistd.h>

#include <cerrno>

namespace kelvors {

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

TerminalKeyboard::TerminalKeyboard(int fd) : fd_(fd), terminal_(isTerminal(fd)) {}

void TerminalKeyboard::awaitEnter() {
  char c = 0;
  for (;;) {
    const ssize_t n = ::read(fd_, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    // End of input or a read error also counts as Enter, so the wait ends.
    if (n <= 0 || c == '\n') return;
  }
}

bool TerminalKeyboard::keyPressed() {
  if (!waiting_) {
    if (terminal_) awaitEnter();
    waiting_ = key::Enter;
  }
  return true;
}

std::uint8_t TerminalKeyboard::readKey() {
  // Fills waiting_ if it is empty, so the dereference below has a value.
  keyPressed();
  const std::uint8_t k = *waiting_;
  waiting_.reset();
  return k;
}

}  // namespace kelvors
