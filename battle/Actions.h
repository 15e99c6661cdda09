// What robots do on the arena: stepping, turning, cream, rockets, damage
// and death. Slots are indexed 0..4.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "battle/ArenaSetup.h"
#include "core/GameState.h"

namespace kelvors {

void stepRobot(Game& g, int slot, int relative);  // 0 MOVE, 4 BACKUP

// Inline: robots turn on most turns.
// `r` is the robot in `slot`.
inline void turnRobot(Game& g, Robot& r, int slot, std::int8_t amount) {
  // The remainder keeps the dividend's sign and its magnitude is taken, so
  // turns below -8 do not go the way the player might expect; robots rely on
  // the result as it is.
  r.aim = static_cast<std::uint8_t>(std::abs((r.aim + amount + 8) % 8));
  drawRobot(g, r, slot, PutMode::Copy);
}
inline void turnRobot(Game& g, int slot, std::int8_t amount) {
  turnRobot(g, g.state.roster[static_cast<std::size_t>(slot)], slot, amount);
}
void spillCream(Game& g, int slot);
void launchRocket(Game& g, int slot);
void moveRockets(Game& g);
void damageAt(Game& g, int x, int y, int power, int attacker, HitCause cause);
void checkDefunct(Game& g, int slot);
void fireSound(Game& g);

}  // namespace kelvors
