#include "platform/HostPacing.h"

#include "platform/SystemClock.h"

namespace kelvors {

std::uint64_t HostPacing::payForDrawing(bool emptyPoll) {
  videoTiming_.charge(pixels_.takeMemoryTouched());
  return videoTiming_.payInRealTime(monotonicUs(), emptyPoll ? EmptyPollMicroseconds : 0);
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
