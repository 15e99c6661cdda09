// The random robots of the soak and the language fuzzer: the same seed gives
// the same robots, every robot is one the arena accepts as a source, and
// over many seeds the parts and programs reach what a robot file may hold.
#include <gtest/gtest.h>

#include <string>

#include "files/RobotSource.h"
#include "match/RandomRobots.h"

namespace kelvors::robotgen {
namespace {

TEST(RandomRobots, TheSameSeedGivesTheSameRobots) {
  SeededBytes a(42), b(42), c(43);
  const std::string first = robotSourceText(randomRobot(a));
  EXPECT_EQ(first, robotSourceText(randomRobot(b)));
  EXPECT_NE(first, robotSourceText(randomRobot(c)));
}

TEST(RandomRobots, EverySourceBuildsTheRobotItWasMadeFrom) {
  bool partOutside = false, rawByte = false, shortMemory = false;
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    SeededBytes bytes(seed);
    const Robot robot = randomRobot(bytes);
    SCOPED_TRACE("seed " + std::to_string(seed));
    ASSERT_EQ(robot.inUse, 1);
    std::string error;
    const auto source = parseRobotSource(robotSourceText(robot), error);
    ASSERT_TRUE(source.has_value()) << error;
    const RobotFileData d = robotFileData(robot);
    EXPECT_EQ(source->data.attributes(), d.attributes());
    ASSERT_LE(source->data.program.size(), d.program.size());
    for (std::size_t j = 0; j < d.program.size(); ++j) {
      const std::string built = j < source->data.program.size() ? source->data.program[j] : std::string();
      std::string made = d.program[j];
      for (char& ch : made) {
        const auto u = static_cast<unsigned char>(ch);
        if (u < 32 || u == 127) ch = ' ';
        rawByte = rawByte || u >= 128;
      }
      while (!made.empty() && made.back() == ' ') made.pop_back();
      EXPECT_EQ(built, made) << "line " << j + 1;
    }
    for (std::int16_t v : d.attributes()) partOutside = partOutside || v < 0 || v > 100;
    shortMemory = shortMemory || (robot.maxMemory >= 0 && robot.maxMemory < 100);
  }
  EXPECT_TRUE(partOutside) << "no part outside 0..100 in 300 robots";
  EXPECT_TRUE(rawByte) << "no raw program byte in 300 robots";
  EXPECT_TRUE(shortMemory) << "every robot ran all 100 lines";
}

}  // namespace
}  // namespace kelvors::robotgen
