// A robot hit by another, for whoever wants to know who did what to whom:
// the arena's event log, the replay timeline and its damage breakdown. The
// battle tells a watcher only when one is set, so a battle nobody watches
// this way pays one test a hit.
#pragma once

#include <cstdint>

namespace kelvors {

enum class HitCause : std::uint8_t { Rocket, Ram };

struct Hit {
  int attacker = 0;  // slot (0-based) of the robot that fired the rocket or rammed
  int victim = 0;    // slot (0-based) of the robot hit
  HitCause cause = HitCause::Rocket;
  int damage = 0;  // energy lost
};

class HitWatcher {
 public:
  virtual ~HitWatcher() = default;
  virtual void hit(const Hit& hit) = 0;
};

}  // namespace kelvors
