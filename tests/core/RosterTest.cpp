/*
 * Checks what resetRoster and clearSlot wipe, what they leave alone, and which slot counts as
 * free. Records are first filled with odd values, so a field that was skipped shows its leftover
 * and a field meant to survive can be recognised. Slots are counted from 0, but program lines,
 * return stack entries and tokens are checked from index 1. The reset also covers rockets and
 * tokens, which lie outside the roster.
 */
#include <gtest/gtest.h>

#include "core/GameState.h"
#include "core/Roster.h"

namespace kelvors {
namespace {

// Every field of a record set to something no reset would produce.
void scribble(Robot& r, int seed) {
  r.inUse = 1;
  r.alive = 1;
  r.name = "Scrib" + std::to_string(seed);
  for (auto& e : r.returnStack) e = 7;
  r.password = "pw";
  r.x = 3;
  r.y = 4;
  r.aim = 6;
  r.line = 9;
  r.placing = 2;
  r.returnDepth = 5;
  // The tests below look for these exact numbers: the supplies must still be 12, and the stall and
  // energy 13, after clearSlot. Change them together.
  r.firepower = r.credits = r.armor = r.maxEnergy = r.maxMemory = 11;
  r.creamSupply = r.rocketSupply = r.maxCream = r.maxRockets = 12;
  r.stallTurns = r.rocketRange = r.energy = r.winnings = 13;
  r.lastKey = -59;
  for (auto& line : r.program) line = "Fire";
}

// Holds just the fields that both resetRoster and clearSlot bring to zero. Supplies, energy and
// stall turns are left out because the reset zeroes them while clearSlot keeps them.
void expectEmptyParts(const Robot& r) {
  EXPECT_EQ(r.credits, 0);
  EXPECT_EQ(r.firepower, 0);
  EXPECT_EQ(r.armor, 0);
  EXPECT_EQ(r.maxEnergy, 0);
  EXPECT_EQ(r.maxMemory, 0);
  EXPECT_EQ(r.maxCream, 0);
  EXPECT_EQ(r.maxRockets, 0);
  EXPECT_EQ(r.rocketRange, 0);
  EXPECT_EQ(r.winnings, 0);
}

TEST(Roster, ResetLeavesTheBuiltInRobotInSlotOneAndEmptiesTheRest) {
  GameState state;
  for (int i = 0; i < RosterSize; ++i) scribble(state.roster[static_cast<std::size_t>(i)], i);
  // A rocket in flight and filled tokens stand for a battle that was broken off, to show that the
  // reset reaches beyond the robot records.
  state.arena.rockets[5] = Rocket{1, 3, 4, 6, 7, 30};
  state.arena.rocketsInFlight = 1;
  state.tokens.text[2] = "FIRE";
  state.tokens.value[3] = 17;
  state.initialTokens.text[1] = "X";

  resetRoster(state);

  const Robot& c = state.roster[0];
  EXPECT_EQ(c.inUse, 1);
  EXPECT_EQ(c.name, "Computer");
  EXPECT_EQ(c.password, "QMD");
  // Six parts at 14 and max energy at 16 add up to 100 points.
  EXPECT_EQ(c.firepower, 14);
  EXPECT_EQ(c.armor, 14);
  EXPECT_EQ(c.maxCream, 14);
  EXPECT_EQ(c.maxEnergy, 16);
  EXPECT_EQ(c.maxMemory, 14);
  EXPECT_EQ(c.maxRockets, 14);
  EXPECT_EQ(c.rocketRange, 14);
  EXPECT_EQ(c.credits, 0);
  EXPECT_EQ(c.winnings, 0);
  EXPECT_EQ(c.program[1], "Move");
  EXPECT_EQ(c.program[2], "Spill");
  EXPECT_EQ(c.program[3], "Fire");
  EXPECT_EQ(c.program[4], "Turn Random");
  // ProgramLines is itself a valid index, because the first line sits at 1 and not at 0.
  for (int j = 5; j <= ProgramLines; ++j) EXPECT_EQ(c.program[static_cast<std::size_t>(j)], "") << j;

  for (int i = 0; i < RosterSize; ++i) {
    const Robot& r = state.roster[static_cast<std::size_t>(i)];
    SCOPED_TRACE(i);
    EXPECT_EQ(r.alive, 0);
    EXPECT_EQ(r.aim, 0);
    EXPECT_EQ(r.line, 1);
    EXPECT_EQ(r.placing, 0);
    EXPECT_EQ(r.energy, 0);
    EXPECT_EQ(r.creamSupply, 0);
    EXPECT_EQ(r.rocketSupply, 0);
    EXPECT_EQ(r.stallTurns, 0);
    // Entries go back to 1, the same value as line, and not to 0.
    for (int e = 1; e <= ReturnStackSize; ++e) EXPECT_EQ(r.returnStack[static_cast<std::size_t>(e)], 1);
    // Battle state the reset leaves alone.
    EXPECT_EQ(r.x, 3);
    EXPECT_EQ(r.y, 4);
    // The depth stays at the scribbled 5 even though the stack entries themselves were just reset.
    EXPECT_EQ(r.returnDepth, 5);
    EXPECT_EQ(r.lastKey, -59);
    // Slot 0 holds the built-in robot, so the checks for emptiness start with slot 1.
    if (i == 0) continue;
    EXPECT_EQ(r.inUse, 0);
    EXPECT_EQ(r.name, "None");
    EXPECT_EQ(r.password, "");
    expectEmptyParts(r);
    for (int j = 1; j <= ProgramLines; ++j) EXPECT_EQ(r.program[static_cast<std::size_t>(j)], "");
  }

  EXPECT_EQ(state.arena.rocketsInFlight, 0);
  for (const Rocket& rocket : state.arena.rockets) {
    EXPECT_EQ(rocket.active, 0);
    EXPECT_EQ(rocket.x, 0);
    EXPECT_EQ(rocket.y, 0);
    // An idle rocket has direction 1, unlike its other fields, which are 0.
    EXPECT_EQ(rocket.direction, 1);
    EXPECT_EQ(rocket.rangeLeft, 0);
    EXPECT_EQ(rocket.power, 0);
  }
  for (int t = 1; t <= 5; ++t) {
    EXPECT_EQ(state.initialTokens.text[static_cast<std::size_t>(t)], "");
    EXPECT_EQ(state.initialTokens.value[static_cast<std::size_t>(t)], 0);
    EXPECT_EQ(state.tokens.text[static_cast<std::size_t>(t)], "");
    EXPECT_EQ(state.tokens.value[static_cast<std::size_t>(t)], 0);
  }
  EXPECT_EQ(firstFreeSlot(state), 1);
  EXPECT_TRUE(anySlotInUse(state));
}

TEST(Roster, BuiltInPasswordComesFromTheSetting) {
  GameState state;
  // This has to be set before resetRoster, which copies the setting into slot 0 at that moment.
  state.settings.defaultRobotPassword = "Open Sesame";
  resetRoster(state);
  EXPECT_EQ(state.roster[0].password, "Open Sesame");
}

TEST(Roster, ClearSlotEmptiesPartsAndProgramButKeepsPasswordAndBattleState) {
  GameState state;
  resetRoster(state);
  scribble(state.roster[2], 2);
  // The neighbour is filled too, so that a clear reaching past slot 2 would be noticed.
  scribble(state.roster[3], 3);

  clearSlot(state, 2);

  const Robot& r = state.roster[2];
  EXPECT_EQ(r.inUse, 0);
  EXPECT_EQ(r.alive, 0);
  EXPECT_EQ(r.name, "None");
  expectEmptyParts(r);
  for (int j = 1; j <= ProgramLines; ++j) EXPECT_EQ(r.program[static_cast<std::size_t>(j)], "");
  EXPECT_EQ(r.password, "pw");
  EXPECT_EQ(r.x, 3);
  EXPECT_EQ(r.y, 4);
  // From here on the scribbled values must survive: unlike resetRoster, clearSlot does not touch
  // aim, line, placing, supplies or energy.
  EXPECT_EQ(r.aim, 6);
  EXPECT_EQ(r.line, 9);
  EXPECT_EQ(r.placing, 2);
  EXPECT_EQ(r.returnDepth, 5);
  EXPECT_EQ(r.returnStack[1], 7);
  EXPECT_EQ(r.creamSupply, 12);
  EXPECT_EQ(r.rocketSupply, 12);
  EXPECT_EQ(r.stallTurns, 13);
  EXPECT_EQ(r.energy, 13);
  EXPECT_EQ(r.lastKey, -59);
  // Neighbours untouched.
  EXPECT_EQ(state.roster[3].name, "Scrib3");
  EXPECT_EQ(state.roster[0].name, "Computer");
  // Slot 1 was free all along and comes before the newly freed slot 2.
  EXPECT_EQ(firstFreeSlot(state), 1);
}

TEST(Roster, ClearingAnEmptySlotChangesNothingAndBadSlotsAreIgnored) {
  GameState state;
  resetRoster(state);
  const Roster before = state.roster;
  clearSlot(state, 4);
  // -1 and RosterSize lie just outside the valid range of 0 to RosterSize - 1, so clearSlot must
  // test the index before using it.
  clearSlot(state, -1);
  clearSlot(state, RosterSize);
  for (int i = 0; i < RosterSize; ++i) {
    const Robot& a = before[static_cast<std::size_t>(i)];
    const Robot& b = state.roster[static_cast<std::size_t>(i)];
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.inUse, b.inUse);
    EXPECT_EQ(a.program, b.program);
  }
}

TEST(Roster, FreeSlotAndOccupancyFollowInUseOnly) {
  GameState state;
  resetRoster(state);
  for (auto& r : state.roster) r.inUse = 1;
  EXPECT_EQ(firstFreeSlot(state), -1);
  state.roster[3].inUse = 0;
  // Slot 1 is freed after slot 3 and still wins because the search takes the lowest index. With
  // every slot taken the answer above is -1.
  state.roster[1].inUse = 0;
  EXPECT_EQ(firstFreeSlot(state), 1);
  for (auto& r : state.roster) {
    r.inUse = 0;
    r.name = "Robbie";  // a name alone does not occupy a slot
  }
  EXPECT_FALSE(anySlotInUse(state));
  EXPECT_EQ(firstFreeSlot(state), 0);
}

}  // namespace
}  // namespace kelvors
