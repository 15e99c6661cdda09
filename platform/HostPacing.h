// The pace a host on a real clock keeps a program to, the same in the
// window and in the page: drawing takes the adapter's time, paid for when
// the program waits or polls the keyboard, and a program that polls an
// empty keyboard without doing anything else in between is told apart, so
// that the host can put it to sleep until something happens.
#pragma once

#include <array>
#include <cstdint>

#include "platform/ObservedGraphics.h"
#include "platform/PixelGraphics.h"
#include "platform/TextConsole.h"
#include "platform/VideoTiming.h"

namespace kelvors {

class HostPacing {
 public:
  HostPacing(PixelGraphics& pixels, const ObservedGraphics& graphics, const TextConsole& console,
             std::uint32_t videoBytesPerSecond = DefaultVideoBytesPerSecond)
      : pixels_(pixels), graphics_(graphics), console_(console), videoTiming_(videoBytesPerSecond) {}

  // A clock read, a pause or a tone: work of a busy program that neither
  // draws nor writes.
  void noteActivity() { ++activity_; }

  // Charges the drawing since the last payment and pays it (and, for a
  // look at an empty keyboard, its millisecond): the moment in
  // microseconds of monotonicUs the host waits until, with its window or
  // page kept alive; nothing is owed when that is not after now.
  std::uint64_t payForDrawing(bool emptyPoll);

  // At a look at an empty keyboard: whether the program drew, wrote,
  // moved the cursor or noted any activity since the last look.
  bool busySincePoll();

 private:
  PixelGraphics& pixels_;
  const ObservedGraphics& graphics_;
  const TextConsole& console_;
  VideoTiming videoTiming_;
  std::array<Cell, TextConsole::Cols * TextConsole::Rows> polledCells_{};
  std::array<int, 4> polledCursor_{};
  std::uint64_t activity_ = 0;
  std::uint64_t polledActivity_ = 0;
};

}  // namespace kelvors
