// The PC speaker and the program's sense of time.
#pragma once

#include <cstdint>

namespace kelvors {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void sound(int hz) = 0;  // starts a tone and leaves it on
  virtual void noSound() = 0;

  // False for a machine nobody listens to (the arena's): a sound that is
  // nothing but tones and the pauses between them need not be played.
  bool heard() const { return heard_; }

 protected:
  explicit Speaker(bool heard = true) : heard_(heard) {}

 private:
  bool heard_;
};

struct TimeOfDay {
  int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
  bool operator==(const TimeOfDay&) const = default;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void delay(int ms) = 0;
  virtual TimeOfDay timeOfDay() const = 0;
};

}  // namespace kelvors
