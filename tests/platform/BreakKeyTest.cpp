#include "platform/BreakKey.h"

#include <gtest/gtest.h>

#include <csignal>

namespace kelvors {
namespace {

// Both signals raised in this very process: were either left to its
// default, the test program would end here.
TEST(BreakKey, TheInterruptIsIgnoredAndSigtermOnlyMarked) {
  switchOffBreakKey();
  holdTermination();
  EXPECT_FALSE(terminationRequested());
  std::raise(SIGINT);
  EXPECT_FALSE(terminationRequested());
  std::raise(SIGTERM);
  EXPECT_TRUE(terminationRequested());
}

}  // namespace
}  // namespace kelvors
