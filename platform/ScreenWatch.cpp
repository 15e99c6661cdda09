/*
 * Tells a host whether it must repaint, by comparing the screen with what was remembered at the
 * last look. Text mode compares cells, cursor and phases, graphics mode a single counter. Both
 * share a flag for the kind shown last, so a switch of mode counts as a change.
 */
#include "platform/ScreenWatch.h"

#include <algorithm>

#include "platform/TextRenderer.h"

namespace kelvors {

const std::uint8_t* ScreenWatch::screenToShow(std::uint64_t tMs, bool force, const TextConsole& console,
                                              const HostVideo& video, std::uint64_t drawingCalls) {
  if (video.mode() == VideoMode::Text) {
    const bool cursorOn = (tMs / CursorHalfPeriodMs) % 2 == 0;
    const bool blinkOn = (tMs / BlinkHalfPeriodMs) % 2 == 0;
    const std::array<int, 6> cursor = {console.cursorColumn(),    console.cursorRow(), console.cursorShape().start,
                                       console.cursorShape().end, cursorOn ? 1 : 0,    blinkOn ? 1 : 0};
    // The cells are compared last, so a cheaper difference skips that work. Both phases sit in the
    // cursor array, so a flip redraws even a screen without blinking cells.
    const bool changed = force || !shownText_ || cursor != shownCursor_ || console.cells() != shownCells_;
    shownText_ = true;
    if (!changed) return nullptr;
    renderTextScreen(console, blinkOn, cursorOn, textFrame_.data());
    shownCursor_ = cursor;
    shownCells_ = console.cells();
    return textFrame_.data();
  }
  // Nothing drawn, no page flipped and no mode set since the last look:
  // the page is what the host shows, no need to compare it.
  const std::uint64_t drawn = drawingCalls + video.modeSets();
  const bool changed = force || shownText_ || drawn != shownDrawn_;
  shownDrawn_ = drawn;
  shownText_ = false;
  return changed ? video.shownPage() : nullptr;
}

int ScreenWatch::msUntilBlink(std::uint64_t tMs, const TextConsole& console, VideoMode mode) {
  if (mode != VideoMode::Text) return -1;
  int next = -1;
  auto phase = [&](std::uint64_t period) {
    // At 500 ms the cursor period leaves 233 - 34 = 199 ms; an exact multiple gives the whole
    // period, never 0.
    const int ms = static_cast<int>(period - tMs % period);
    next = next < 0 ? ms : std::min(next, ms);
  };
  const int col = console.cursorColumn(), row = console.cursorRow();
  if (console.cursorShape().visible() && col >= 1 && col <= TextConsole::Cols && row >= 1 && row <= TextConsole::Rows)
    phase(CursorHalfPeriodMs);
  if (std::any_of(console.cells().begin(), console.cells().end(), [](const Cell& c) { return (c.attr & 0x80) != 0; }))
    phase(BlinkHalfPeriodMs);
  return next;
}

}  // namespace kelvors
