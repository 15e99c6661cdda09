#include "battle/ArenaSetup.h"

#include "platform/Platform.h"

namespace kelvors {

void resetArena(Game& g) {
  Arena& arena = g.state.arena;
  for (auto& column : arena.cells) column.fill(cell::Empty);
  for (int x = 0; x < ArenaWidth; ++x) {
    arena.at(x, 0) = cell::Wall;
    arena.at(x, ArenaHeight - 1) = cell::Wall;
  }
  for (int y = 0; y < ArenaHeight; ++y) {
    arena.at(0, y) = cell::Wall;
    arena.at(ArenaWidth - 1, y) = cell::Wall;
  }
}

void placeRobots(Game& g) {
  GameState& s = g.state;
  for (int slot = 0; slot < RosterSize; ++slot) {
    Robot& r = s.roster[static_cast<std::size_t>(slot)];
    if (r.inUse == 0) continue;
    ++s.arena.aliveCount;
    // Both coordinates are drawn again on every retry: the order of draws
    // is what makes a seeded battle repeat exactly.
    int x = 0;
    int y = 0;
    do {
      x = s.rng.random(ArenaWidth - 2) + 1;
      y = s.rng.random(ArenaHeight - 2) + 1;
    } while (s.arena.at(x, y) != cell::Empty);
    r.x = static_cast<std::uint8_t>(x);
    r.y = static_cast<std::uint8_t>(y);
    drawRobot(g, slot, PutMode::Copy);
    r.alive = 1;
    r.rocketSupply = r.maxRockets;
    r.creamSupply = r.maxCream;
    r.energy = wrap16(static_cast<long long>(r.maxEnergy) * 10);
    r.stallTurns = 0;
    r.placing = 0;
    r.line = 1;
    r.returnStack.fill(1);
    r.returnDepth = 0;
  }
  for (auto& vars : s.variables) vars.fill(0);
  // Only the flag: a free rocket slot's other fields mean nothing.
  for (auto& rocket : s.arena.rockets) rocket.active = 0;
  s.arena.rocketsInFlight = 0;
}

void placeBarriers(Game& g) {
  GameState& s = g.state;
  for (int attempt = 0; attempt < s.settings.maxBarriers; ++attempt) {
    const int x = s.rng.random(ArenaWidth - 2) + 1;
    const int y = s.rng.random(ArenaHeight - 2) + 1;
    // A taken cell drops the attempt without a retry.
    if (s.arena.at(x, y) != cell::Empty) continue;
    s.arena.at(x, y) = cell::Wall;
    const int picture = s.rng.random(6) + 1;
    g.io.graphics.putImage(x * CellWidth, y * CellHeight, s.images.barrier(picture), PutMode::Copy);
  }
}

void scanNeighbours(Arena& arena, int x, int y) {
  for (int d = 0; d < 8; ++d) arena.neighbours[static_cast<std::size_t>(d)] = arena.neighbour(x, y, d);
}

void blankCell(Game& g, int x, int y) {
  const int left = x * CellWidth;
  const int top = y * CellHeight;
  g.io.graphics.bar(left, top, left + CellWidth - 1, top + CellHeight - 1);
}

void putRobotPicture(Game& g, int slot, PutMode mode) {
  const Robot& r = g.state.roster[static_cast<std::size_t>(slot)];
  // The mask keeps the picture lookup inside the image set whatever `aim` holds.
  g.io.graphics.putImage(r.x * CellWidth, r.y * CellHeight, g.state.images.robot(slot, r.aim & 7), mode);
}

}  // namespace kelvors
