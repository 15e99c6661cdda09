// A battle's state at a moment of its timeline as JSON: what
// kelvors-replay --at prints, and what a viewer elsewhere compares with.
#pragma once

#include <string>

#include "core/GameState.h"
#include "match/Timeline.h"

namespace kelvors::match {

// The battle as it stands, as one line of JSON (the fields of --at).
std::string stateJson(const GameState& state, const Timeline& timeline, int battle);

}  // namespace kelvors::match
