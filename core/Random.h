// The program's one random generator. random(n) is uniform over 0..n-1 and
// random(0) is 0; a fixed seed gives the same battles on every machine.
#pragma once

#include <cstdint>

namespace kelvors {

class Random {
 public:
  explicit Random(std::uint32_t seed = 0) : state_(seed) {}
  void seed(std::uint32_t s) { state_ = s; }
  std::uint32_t state() const { return state_; }

  // A 32-bit linear congruential step; the high bits pick the range by a
  // multiply, which is uniform enough for ranges of a few hundred and fast.
  int random(int n) {
    if (n <= 0) return 0;
    state_ = state_ * 134775813u + 1u;
    return static_cast<int>((static_cast<std::uint64_t>(state_) * static_cast<std::uint32_t>(n)) >> 32);
  }

 private:
  std::uint32_t state_;
};

}  // namespace kelvors
