// What robots do on the arena: stepping, turning, cream, rockets, damage
// and death. Slots are indexed 0..4.
#pragma once

#include <cstdint>

#include "core/GameState.h"

namespace kelvors {

void stepRobot(Game& g, int slot, int relative);  // 0 MOVE, 4 BACKUP
void turnRobot(Game& g, int slot, std::int8_t amount);
void spillCream(Game& g, int slot);
void launchRocket(Game& g, int slot);
void moveRockets(Game& g);
void damageAt(Game& g, int x, int y, int power);
void checkDefunct(Game& g, int slot);
void fireSound(Game& g);

}  // namespace kelvors
