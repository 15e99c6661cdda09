// A battle's state at a moment of its timeline as JSON: what
// kelvors-replay --at prints, and what a viewer elsewhere compares with.
#pragma once

#include <string>

#include "battle/Stepper.h"
#include "core/GameState.h"

namespace kelvors::match {

// The battle as it stands at `position`, as one line of JSON (the fields
// of --at).
std::string stateJson(const GameState& state, const StepPosition& position, int battle);

}  // namespace kelvors::match
