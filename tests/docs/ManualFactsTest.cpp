// Numbers the language manual states in its prose, held to what the game
// does: the sample log line, the armor from which a bump costs nothing, and
// the empty lines the ready-made robot runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "files/RobotLocate.h"
#include "files/RobotSource.h"
#include "match/ArenaRun.h"
#include "tests/language/LanguageFixture.h"
#include "tests/support/ReadFile.h"

namespace kelvors {
namespace {

namespace fs = std::filesystem;

std::string manual() { return testing::readFile(fs::path(KELVORS_SOURCE_DIR) / "docs" / "language.md"); }

// The first number the pattern's group catches in the manual, -1 when the
// manual does not say it that way.
int stated(const std::string& pattern) {
  std::smatch m;
  const std::string text = manual();
  if (!std::regex_search(text, m, std::regex(pattern))) return -1;
  return std::stoi(m[1].str());
}

TEST(ManualFacts, TheSampleLogLineIsOneTheCommandWrites) {
  const std::string text = manual();
  std::smatch m;
  ASSERT_TRUE(std::regex_search(text, m, std::regex("\n    (\\{\"battle\":[^\n]*)\n"))) << "no sample log line";
  const std::string sample = m[1].str();
  // The robot is the manual's first whole source, "myrobot.txt".
  ASSERT_TRUE(std::regex_search(text, m, std::regex("```kelvors\n(# My first robot[^`]*)```"))) << "no first robot";
  Robot mine;
  std::string error;
  ASSERT_TRUE(parseRobotSource(m[1].str(), mine, error)) << error;
  mine.name = "myrobot";
  const auto computer = loadRobot((fs::path(KELVORS_GAME_DIR) / "COMPUTER.KEL").string(), error);
  ASSERT_TRUE(computer.has_value()) << error;
  // kelvors-arena --seed 7 --log battle.log COMPUTER myrobot.txt
  match::ArenaOptions options;
  options.seed = 7;
  options.log = true;
  std::ostringstream log;
  match::runArena({*computer, mine}, options, &log);
  EXPECT_NE(log.str().find(sample + "\n"), std::string::npos) << sample;
}

TEST(ManualFacts, ComputerRunsTheEmptyLinesUpToItsMemory) {
  std::string error;
  const auto computer = loadRobot((fs::path(KELVORS_GAME_DIR) / "COMPUTER.KEL").string(), error);
  ASSERT_TRUE(computer.has_value()) << error;
  EXPECT_EQ(stated("Computer has\\s+max memory (\\d+)"), computer->maxMemory);
  EXPECT_EQ(stated("runs its empty lines 5 to (\\d+)"), computer->maxMemory);
  EXPECT_FALSE(computer->program[4].empty());
  EXPECT_TRUE(computer->program[5].empty());
}

class ManualBumps : public test::LanguageFixture {};

TEST_F(ManualBumps, NoBumpCostsAnythingFromTheArmorTheManualNames) {
  const int from = stated("nothing\\s+with armor (\\d+) or more");
  ASSERT_GT(from, 0) << "the manual names no armor";
  // Facing the northern wall, bumping into it again and again.
  for (const int armor : {from - 1, from}) {
    SCOPED_TRACE(armor);
    Robot& r = makeRobot(0, {"MOVE"}, 1, 3, 1, 0);
    r.armor = static_cast<std::int16_t>(armor);
    r.energy = 30000;
    for (int i = 0; i < 200; ++i) execute("MOVE");
    if (armor < from) {
      EXPECT_LT(r.energy, 30000);
    } else {
      EXPECT_EQ(r.energy, 30000);
    }
  }
}

}  // namespace
}  // namespace kelvors
