#include "core/Roster.h"

#include "core/Parts.h"

namespace kelvors {

namespace {

void emptyRecord(Robot& r) {
  r.inUse = 0;
  r.alive = 0;
  r.name = "None";
  r.aim = 0;
  clearParts(r);
  r.energy = 0;
  r.creamSupply = 0;
  r.rocketSupply = 0;
  r.stallTurns = 0;
  r.line = 1;
  r.password.clear();
  r.placing = 0;
  for (int i = 1; i <= ReturnStackSize; ++i) r.returnStack[static_cast<std::size_t>(i)] = 1;
  for (auto& line : r.program) line.clear();
  // x, y, returnDepth and lastKey are deliberately left alone: they are
  // battle state that only the battle sets.
}

// Writes only the default robot's own fields, so that whatever else the
// record holds stays as it was.
void writeDefaultRobot(Robot& r, const std::string& password) {
  r.inUse = 1;
  r.name = "Computer";
  r.password = clipText(password, PasswordMax);
  r.firepower = 14;
  r.armor = 14;
  r.maxCream = 14;
  r.maxEnergy = 16;
  r.maxMemory = 14;
  r.maxRockets = 14;
  r.rocketRange = 14;
  r.program[1] = "Move";
  r.program[2] = "Spill";
  r.program[3] = "Fire";
  r.program[4] = "Turn Random";
}

}  // namespace

Robot defaultRobot(const std::string& password) {
  Robot r;
  emptyRecord(r);
  writeDefaultRobot(r, password);
  return r;
}

void resetRoster(GameState& state) {
  for (auto& r : state.roster) emptyRecord(r);
  writeDefaultRobot(state.roster[0], state.settings.defaultRobotPassword);

  for (auto& rocket : state.arena.rockets) rocket = Rocket{};
  state.arena.rocketsInFlight = 0;

  state.initialTokens = TokenSet{};
  state.tokens = state.initialTokens;
}

void clearSlot(GameState& state, int slot) {
  if (slot < 0 || slot >= RosterSize) return;
  Robot& r = state.roster[static_cast<std::size_t>(slot)];
  r.inUse = 0;
  r.alive = 0;
  r.name = "None";
  clearParts(r);
  for (auto& line : r.program) line.clear();
}

int firstFreeSlot(const GameState& state) {
  for (int i = 0; i < RosterSize; ++i) {
    if (state.roster[static_cast<std::size_t>(i)].inUse == 0) return i;
  }
  return -1;
}

bool anySlotInUse(const GameState& state) {
  for (const auto& r : state.roster) {
    if (r.inUse != 0) return true;
  }
  return false;
}

}  // namespace kelvors
