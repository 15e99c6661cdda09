// The real clock of the machine.
#pragma once

#include <cstdint>

#include "platform/Sound.h"

namespace kelvors {

// Local time of day, to the hundredth of a second.
TimeOfDay systemTimeOfDay();
// Milliseconds from an arbitrary start that never goes backwards.
std::uint64_t monotonicMs();
std::uint64_t monotonicUs();
// A seed for the random generator taken from the time of day, as the game
// always seeded it.
std::uint32_t seedFromClock();

class SystemClock final : public Clock {
 public:
  void delay(int ms) override;
  TimeOfDay timeOfDay() const override { return systemTimeOfDay(); }
};

}  // namespace kelvors
