/*
 * Queues key codes in order, an extended key as 0 and then its scan code.
 */
#include "platform/KeyBuffer.h"

#include "platform/Keyboard.h"

namespace kelvors {

bool KeyBuffer::pushChar(std::uint8_t code) {
  if (codes_.size() >= Capacity) return false;
  codes_.push_back(code);
  return true;
}

bool KeyBuffer::pushExtended(std::uint8_t scan) {
  // Toggles even when the full buffer then refuses the key.
  if (scan == scan::Ins) insert_ = !insert_;
  // Both codes or neither: a lone 0 would turn the next code into a scan code.
  if (codes_.size() + 2 > Capacity) return false;
  codes_.push_back(0);
  codes_.push_back(scan);
  return true;
}

std::uint8_t KeyBuffer::pop() {
  if (codes_.empty()) return 0;
  const std::uint8_t code = codes_.front();
  codes_.pop_front();
  return code;
}

}  // namespace kelvors
