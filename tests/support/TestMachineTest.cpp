#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/ScratchFolder.h"
#include "tests/support/TestMachine.h"

namespace kelvors::testing {
namespace {

class CountingSpeaker final : public Speaker {
 public:
  void sound(int) override { ++tones; }
  void noSound() override {}
  int tones = 0;
};

TEST(TestMachine, HandsOutASwappedServiceAndItsOwnForTheRest) {
  CountingSpeaker speaker;
  TestMachine machine{{.emptyKey = key::Esc, .mode = VideoMode::Text, .speaker = &speaker}};
  machine.io.speaker.sound(440);
  EXPECT_EQ(speaker.tones, 1);
  EXPECT_EQ(&machine.io.clock, &machine.virtualClock);
  EXPECT_EQ(&machine.io.keyboard, &machine.keyboard);
  EXPECT_EQ(machine.io.video.mode(), VideoMode::Text);
  EXPECT_EQ(machine.io.keyboard.readKey(), key::Esc);  // nothing typed

  // One service swapped for a part of a test, the rest as they were.
  VirtualClock other;
  const Platform timed = swapIn(machine.io, other);
  EXPECT_EQ(&timed.clock, &other);
  EXPECT_EQ(&timed.speaker, &speaker);
  EXPECT_EQ(&timed.console, &machine.console);
}

TEST(ScratchFolder, IsTheTestsOwnAndEmptyAtTheStart) {
  const std::filesystem::path expected =
      std::filesystem::path(KELVORS_TEST_OUT) / "scratch" / "ScratchFolder.IsTheTestsOwnAndEmptyAtTheStart";
  {
    ScratchFolder first;
    EXPECT_EQ(first.path(), expected);
    std::ofstream(first / "left.txt") << "from an earlier run";
  }
  ScratchFolder again;
  EXPECT_TRUE(std::filesystem::is_directory(again.path()));
  EXPECT_TRUE(std::filesystem::is_empty(again.path()));
}

}  // namespace
}  // namespace kelvors::testing
