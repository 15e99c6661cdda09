// The two operations on the whole roster: the fresh start of the program and
// the emptying of one slot.
#pragma once

#include "core/GameState.h"
#include "core/Robot.h"

namespace kelvors {

// Empties all five slots, puts the built-in robot "Computer" into slot 0,
// empties the rocket table and sets the tokenizer's initial tokens.
void resetRoster(GameState& state);

// Empties one slot (0..4) for cancel and for a failed load. Leaves the
// password and the battle fields alone; no file is touched.
void clearSlot(GameState& state, int slot);

// The built-in robot, with the given password.
Robot defaultRobot(const std::string& password);

// The lowest slot whose robot is not in use, or -1 when all are taken.
int firstFreeSlot(const GameState& state);

// True when at least one slot holds a robot.
bool anySlotInUse(const GameState& state);

}  // namespace kelvors
