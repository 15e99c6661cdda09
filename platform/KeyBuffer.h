// The type-ahead buffer both hosts fill: a queue of key codes in which an
// extended key is a 0 followed by its PC scan code, plus the keyboard's
// Insert toggle. Like the BIOS buffer it is small and drops keys when full,
// so a held-down key cannot pile up minutes of type-ahead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

namespace kelvors {

class KeyBuffer {
 public:
  // Counted in codes, so an extended key takes two places.
  static constexpr std::size_t Capacity = 32;

  // A plain character (code page 437) or control code. False when full.
  bool pushChar(std::uint8_t code);
  // An extended key as 0 and its scan code, both or neither. The Insert key
  // flips the toggle even when the buffer has no room for it.
  bool pushExtended(std::uint8_t scan);

  bool empty() const { return codes_.empty(); }
  std::size_t size() const { return codes_.size(); }
  // Takes the oldest code; 0 when the buffer is empty.
  std::uint8_t pop();
  void clear() { codes_.clear(); }

  bool insertMode() const { return insert_; }

 private:
  std::deque<std::uint8_t> codes_;
  bool insert_ = false;
};

}  // namespace kelvors
