#include "platform/Terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace kelvors {
namespace {

TEST(TerminalKeyboard, WithoutATerminalAKeyIsThereAtOnceAndNothingIsRead) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ASSERT_EQ(::write(fds[1], "ab\n", 3), 3);
  TerminalKeyboard keys(fds[0]);
  EXPECT_FALSE(isTerminal(fds[0]));
  EXPECT_TRUE(keys.keyPressed());
  EXPECT_EQ(keys.readKey(), key::Enter);
  keys.flush();
  EXPECT_EQ(keys.readKey(), key::Enter);
  // What the pipe holds is left for whoever reads it.
  char buffer[4] = {};
  EXPECT_EQ(::read(fds[0], buffer, sizeof buffer), 3);
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(TerminalKeyboard, OnATerminalAKeyIsALineEndedWithEnter) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) GTEST_SKIP() << "no pseudo-terminal here";
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  TerminalKeyboard keys(slave);
  EXPECT_TRUE(isTerminal(slave));

  // Nothing typed yet: no key (the terminal has nothing to read).
  pollfd waiting{slave, POLLIN, 0};
  EXPECT_EQ(::poll(&waiting, 1, 0), 0);
  // A line typed: the key is Enter, and the whole line is taken.
  ASSERT_EQ(::write(master, "hello\n", 6), 6);
  EXPECT_EQ(keys.readKey(), key::Enter);
  EXPECT_EQ(::poll(&waiting, 1, 50), 0) << "the rest of the line was left";
  // keyPressed waits for its line too and keeps the key for the next read.
  ASSERT_EQ(::write(master, "\n", 1), 1);
  EXPECT_TRUE(keys.keyPressed());
  EXPECT_EQ(keys.readKey(), key::Enter);
  ::close(slave);
  ::close(master);
}

}  // namespace
}  // namespace kelvors
