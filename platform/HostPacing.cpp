#include "platform/HostPacing.h"

#include "platform/SystemClock.h"

namespace kelvors {

void HostPacing::payForDrawing(bool emptyPoll) {
  videoTiming_.charge(pixels_.takeMemoryTouched());
  const std::uint64_t t = monotonicUs();
  const std::uint64_t due = videoTiming_.payInRealTime(t, emptyPoll ? EmptyPollMicroseconds : 0);
  if (due > t) waits_.waitUntilUs(due);
}

void HostPacing::keyboardLooked(bool keysWaiting) {
  if (keysWaiting) {
    waits_.presentIfDue();
  } else if (busySincePoll()) {
    payForDrawing(true);
    waits_.presentIfDue();
  } else {
    waits_.idleWait();
  }
}

bool HostPacing::busySincePoll() {
  const std::uint64_t activity = activity_ + graphics_.calls();
  const std::array<int, 4> cursor = {console_.cursorColumn(), console_.cursorRow(), console_.cursorShape().start,
                                     console_.cursorShape().end};
  const bool busy = activity != polledActivity_ || cursor != polledCursor_ || console_.cells() != polledCells_;
  polledActivity_ = activity;
  polledCursor_ = cursor;
  polledCells_ = console_.cells();
  return busy;
}

}  // namespace kelvors
