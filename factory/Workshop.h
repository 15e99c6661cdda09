// The two factory commands that open a robot's edit screen: making a new
// robot and editing one that is in the roster.
#pragma once

#include "core/GameState.h"

namespace kelvors {

// Puts a new robot into the lowest free slot (name, password, the starting credits)
// and opens its edit screen; says so when every slot is taken.
void makeCommand(Game& g);

// Asks which robot to edit, asks for its password when it has one, and
// opens its edit screen.
void editCommand(Game& g);

}  // namespace kelvors
