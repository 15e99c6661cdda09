#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "match/Progress.h"

namespace kelvors::match {
namespace {

using std::chrono::milliseconds;

TEST(ProgressLine, QuietForASecondThenTenTimesASecondAtMost) {
  ProgressLine progress(1000);
  EXPECT_EQ(progress.update(100, milliseconds(500)), "");
  EXPECT_EQ(progress.update(199, milliseconds(999)), "");
  EXPECT_EQ(progress.update(200, milliseconds(1000)), "\rbattle 200 of 1000 (20%), about 4 s left");
  EXPECT_EQ(progress.update(210, milliseconds(1099)), "");
  // A shorter text blanks out the end of the longer one before it.
  EXPECT_EQ(progress.update(990, milliseconds(1100)), "\rbattle 990 of 1000 (99%), about 1 s left");
  EXPECT_EQ(progress.update(1000, milliseconds(1200)), "\rbattle 1000 of 1000 (100%)" + std::string(14, ' '));
  // The line is wiped as wide as the last text.
  EXPECT_EQ(progress.finish(), "\r" + std::string(26, ' ') + "\r");
}

TEST(ProgressLine, AShortRunWritesNothingAtAll) {
  ProgressLine progress(3);
  for (int done = 1; done <= 3; ++done) EXPECT_EQ(progress.update(done, milliseconds(300 * done)), "");
  EXPECT_EQ(progress.finish(), "");
}

}  // namespace
}  // namespace kelvors::match
