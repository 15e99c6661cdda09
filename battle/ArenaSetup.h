// Laying out the arena at a battle's start and the two cell drawing
// primitives. Slots are indexed 0..4.
#pragma once

#include "core/GameState.h"
#include "platform/Graphics.h"
#include "platform/Platform.h"

namespace kelvors {

void resetArena(Game& g);
void placeRobots(Game& g);
void placeBarriers(Game& g);
void scanNeighbours(Arena& arena, int x, int y);
// The cell's blank drawn out of line.
void blankCell(Game& g, int x, int y);

// Empties the cell and blanks it on the screen. Inline, as drawRobot.
inline void clearCell(Game& g, int x, int y) {
  g.state.arena.at(x, y) = cell::Empty;
  if (g.io.graphics.shows()) blankCell(g, x, y);
}

// The robot's picture at its cell, drawn out of line.
void putRobotPicture(Game& g, int slot, PutMode mode);

// Marks the robot's cell and draws it there. Inline: robots are drawn on
// most turns, and a machine without a screen then only marks the cell.
inline void drawRobot(Game& g, const Robot& r, int slot, PutMode mode) {
  g.state.arena.at(r.x, r.y) = cell::Robot;
  if (g.io.graphics.shows()) putRobotPicture(g, slot, mode);
}
inline void drawRobot(Game& g, int slot, PutMode mode) {
  drawRobot(g, g.state.roster[static_cast<std::size_t>(slot)], slot, mode);
}

}  // namespace kelvors
