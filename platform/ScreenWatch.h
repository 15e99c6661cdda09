// What a host with a screen of its own (the window, the browser's canvas)
// shows: the text screen drawn with its cursor and blinking at a moment, or
// the graphics page on display, and nothing when that is what it showed at
// the last look, so that an idle host neither draws nor compares pictures.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/Graphics.h"
#include "platform/HostVideo.h"
#include "platform/TextConsole.h"

namespace kelvors {

class ScreenWatch {
 public:
  // Blink phases of the text mode, as the adapter timed them.
  static constexpr std::uint64_t CursorHalfPeriodMs = 233;
  static constexpr std::uint64_t BlinkHalfPeriodMs = 466;

  // The screen to show at `tMs` (one byte a pixel, the palette's colour
  // numbers), or nullptr when it is the one shown last. `drawingCalls`
  // counts the graphics adapter's drawing so far; `force` asks for the
  // screen whatever was shown.
  const std::uint8_t* screenToShow(std::uint64_t tMs, bool force, const TextConsole& console, const HostVideo& video,
                                   std::uint64_t drawingCalls);

  // Milliseconds from `tMs` until the text screen's cursor or blinking
  // characters change, or -1 when nothing on it blinks (or in graphics).
  static int msUntilBlink(std::uint64_t tMs, const TextConsole& console, VideoMode mode);

 private:
  std::vector<std::uint8_t> textFrame_ = std::vector<std::uint8_t>(Graphics::Width * Graphics::Height, 0);
  std::uint64_t shownDrawn_ = 0;
  bool shownText_ = false;
  std::array<Cell, TextConsole::Cols * TextConsole::Rows> shownCells_{};
  std::array<int, 6> shownCursor_{};
};

}  // namespace kelvors
