// The battle clock in the status panel: time since the battle's start as
// hours, minutes and seconds, redrawn only when the text changes.
#pragma once

#include <string>

#include "core/GameState.h"
#include "platform/Sound.h"

namespace kelvors {

// "hh:mm:ss" from `start` to `now`; a battle that runs past midnight adds a
// day to the difference. Hundredths are dropped, not rounded.
std::string elapsedTimeText(const TimeOfDay& start, const TimeOfDay& now);

// Takes the time of day as the start; draws nothing, so the space after
// "Time:" stays empty until the first change.
void startClock(Game& g);
// Draws the elapsed time on the battle page when it differs from the text
// last drawn.
void updateClock(Game& g);

}  // namespace kelvors
