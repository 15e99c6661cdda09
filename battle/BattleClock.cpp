/*
 * Turns times of day into hundredths since midnight, so elapsed time is one subtraction;
 * startClock stores the start and the first text, which updateClock later compares against.
 */
#include "battle/BattleClock.h"

#include <cstdio>

#include "platform/Platform.h"

namespace kelvors {

namespace {

constexpr std::int32_t HundredthsPerDay = 24 * 60 * 60 * 100;

std::int32_t hundredths(const TimeOfDay& t) {
  return ((t.hours * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
}

std::string elapsedFrom(std::int32_t start, const TimeOfDay& now) {
  std::int32_t diff = hundredths(now) - start;
  // From 23:59:50 to 00:00:05 the difference is 500 - 8639000 = -8638500; adding a day gives 1500,
  // shown as 00:00:15.
  if (diff < 0) diff += HundredthsPerDay;
  const std::int32_t seconds = diff / 100;
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

}  // namespace

std::string elapsedTimeText(const TimeOfDay& start, const TimeOfDay& now) {
  return elapsedFrom(hundredths(start), now);
}

void startClock(Game& g) {
  const TimeOfDay now = g.io.clock.timeOfDay();
  g.state.battle.clockStart = hundredths(now);
  g.state.battle.clockText = elapsedFrom(g.state.battle.clockStart, now);
}

void updateClock(Game& g) {
  BattleState& b = g.state.battle;
  std::string text = elapsedFrom(b.clockStart, g.io.clock.timeOfDay());
  if (text == b.clockText) return;
  Graphics& gr = g.io.graphics;
  // The old text is wiped before the new one is drawn; font and centring are those
  // drawBattleScreen left set.
  gr.setFillStyle(FillPattern::Empty, 0);
  gr.bar(515, 310, 605, 320);
  gr.setColor(15);
  b.clockText = std::move(text);
  gr.outTextXY(560, 315, b.clockText);
}

}  // namespace kelvors
