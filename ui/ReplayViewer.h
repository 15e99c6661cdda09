// The replay viewer: a recorded battle on the game's own battle page, paused
// at its start, stepped line by line or turn by turn in both directions,
// with a second page (Tab) that shows the robots' minds.
#pragma once

#include "core/GameState.h"
#include "match/Timeline.h"

namespace kelvors {

// Runs the viewer on `io` (the host's screen, keyboard and clock) until the
// player leaves it with Esc or Q. `state` holds the loaded image set.
void runViewer(Platform& io, GameState& state, const match::LoadedReplay& loaded, int battle);

// The page the viewer shows the robots' minds on.
inline constexpr int MindPage = 1;

}  // namespace kelvors
