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
  // What the host does for the pace.
  class Waits {
   public:
    virtual ~Waits() = default;
    // Waits until `dueUs` of monotonicUs, with the window or page alive.
    virtual void waitUntilUs(std::uint64_t dueUs) = 0;
    // Shows the screen if a busy program has not had it shown lately.
    virtual void presentIfDue() = 0;
    // Shows the screen and sleeps until something happens.
    virtual void idleWait() = 0;
  };

  HostPacing(Waits& waits, PixelGraphics& pixels, const ObservedGraphics& graphics, const TextConsole& console,
             std::uint32_t videoBytesPerSecond = DefaultVideoBytesPerSecond)
      : waits_(waits), pixels_(pixels), graphics_(graphics), console_(console), videoTiming_(videoBytesPerSecond) {}

  // A clock read, a pause or a tone: work of a busy program that neither
  // draws nor writes.
  void noteActivity() { ++activity_; }

  // Pays for the drawing since the last payment (and, for a look at an
  // empty keyboard, its millisecond) by waiting.
  void payForDrawing(bool emptyPoll);

  // The program looked at the keyboard. With keys waiting the screen is
  // shown when due; at an empty keyboard a program that drew, wrote, moved
  // the cursor or noted any activity since its last look pays for it, and
  // one that did nothing is only waiting and sleeps until something
  // happens.
  void keyboardLooked(bool keysWaiting);

 private:
  bool busySincePoll();

  Waits& waits_;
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
