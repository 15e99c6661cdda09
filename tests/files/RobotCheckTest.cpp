#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "files/RobotCheck.h"
#include "files/RobotFile.h"
#include "tests/support/RobotBuilder.h"
#include "tests/support/ScratchFolder.h"

namespace kelvors {
namespace {

class RobotCheck : public ::testing::Test {
 protected:
  std::string put(const std::string& name, const std::string& bytes) const {
    std::ofstream(folder / name, std::ios::binary) << bytes;
    return (folder / name).string();
  }
  // Each test's own: ctest runs the tests of this program side by side,
  // and one clearing a shared folder took another's files away.
  testing::ScratchFolder scratch;
  std::filesystem::path folder = scratch.path();
};

// A source text's findings point at its own lines: attributes where they
// stand, program lines after "program:".
TEST_F(RobotCheck, SourceFindingsPointAtTheTextLines) {
  // Armor 140 and memory 3 make 143, under 150, so no finding about the total joins the list. The
  // energy entry is left out and has no line of its own, so its finding goes to 1:1.
  const std::string file = put("bad.txt",
                               "armor: 140\n"
                               "max memory: 3\n"
                               "\n"
                               "program:\n"
                               "Move\n"
                               "  Trun 2\n"
                               "FIRE\n");
  const CheckReport report = checkNamedRobot(file, false);
  EXPECT_EQ(report.text, file + ":1:1: error: armor is 140; parts are bought from 0 to 100\n" + file +
                             ":1:1: error: max energy is 0; the robot is destroyed before its first turn (there is "
                             "no \"max energy:\" line, so it is 0)\n" +
                             file + ":6:3: error: unknown command \"TRUN\"\n" + file +
                             ":7:1: error: FIRE does nothing: the robot has no rockets (max rockets 0)\n");
  EXPECT_EQ(report.errors, 4);
}

// A robot file's program line n is the file's line 12 + n; its attributes
// are lines 2 to 10.
TEST_F(RobotCheck, RobotFileFindingsPointAtTheFileLines) {
  const RobotFileData robot =
      testing::robotFile({.armor = 120,
                          .maxEnergy = 10,
                          .maxMemory = 3,
                          .program = {"MOVE", "", "REPEAT", "BEEP" + std::string(40, ' ') + "BEEP"}});
  const std::string file = put("TANK.KEL", formatRobotFile(robot));
  const CheckReport report = checkNamedRobot(file, false);
  EXPECT_EQ(report.text, file + ":3:1: error: armor is 120; parts are bought from 0 to 100\n" + file +
                             ":15:1: warning: REPEAT without UNTIL; it does nothing\n" + file +
                             ":16:1: error: line 4 never runs: with max memory 3 the robot runs lines 1 to 3\n" + file +
                             ":16:41: error: the line is 48 characters long; the game keeps the first 40\n");
  EXPECT_EQ(report.errors, 3);
  EXPECT_EQ(report.warnings, 1);

  // Errors only: the warning is counted, not written.
  const CheckReport quiet = checkNamedRobot(file, true);
  EXPECT_EQ(quiet.text.find("warning"), std::string::npos);
  EXPECT_EQ(quiet.errors, 3);
  EXPECT_EQ(quiet.warnings, 1);
}

TEST_F(RobotCheck, FilesThatCannotBeCheckedAreOneErrorEach) {
  const std::string refused = put("EDITED.KEL", "header\r\n1\r\n");
  // The unknown entry ends the check: the missing max energy, an error in the first test, is not
  // reported here.
  const std::string broken = put("broken.txt", "armor: 3\nspeed: 9\n");
  struct Case {
    std::string argument;
    std::string line;
  };
  const Case cases[] = {
      {refused, refused + ":1:1: error: the game refuses this file: \"Bad file format!\"\n"},
      {broken, broken + ":2:1: error: unknown entry \"speed\"\n"},
      {(folder / "nothere").string(), (folder / "nothere").string() + ":1:1: error: no such robot file or source\n"},
  };
  for (const Case& c : cases) {
    const CheckReport report = checkNamedRobot(c.argument, true);
    EXPECT_EQ(report.text, c.line);
    EXPECT_EQ(report.errors, 1);
  }
}

}  // namespace
}  // namespace kelvors
