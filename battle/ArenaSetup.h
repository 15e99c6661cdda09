// Laying out the arena at a battle's start and the two cell drawing
// primitives. Slots are indexed 0..4.
#pragma once

#include "core/GameState.h"
#include "platform/Graphics.h"

namespace kelvors {

void resetArena(Game& g);
void placeRobots(Game& g);
void placeBarriers(Game& g);
void scanNeighbours(Arena& arena, int x, int y);
void clearCell(Game& g, int x, int y);
void drawRobot(Game& g, int slot, PutMode mode);

}  // namespace kelvors
