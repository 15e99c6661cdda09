#include "files/RobotLocate.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "files/RobotFile.h"
#include "files/RobotFileIo.h"
#include "tests/files/FilesFixture.h"

namespace kelvors {
namespace {

namespace fs = std::filesystem;

// A robot named on a tool's command line is looked for in the current
// folder, which the test makes a folder of its own, and a bare name the
// folder has no robot of among the installed samples.
class RobotLookup : public files_test::FilesFixture {
 protected:
  RobotLookup() : here(folder / "here"), samples(folder / "samples"), previous(fs::current_path()) {
    fs::create_directories(here);
    fs::create_directories(samples);
    fs::current_path(here);
  }
  ~RobotLookup() override { fs::current_path(previous); }

  // A robot file whose credits tell which folder it came from.
  static void robotIn(const fs::path& where, const std::string& name, std::int16_t credits) {
    DirectoryFileSystem dir(where);
    RobotFileData data;
    data.credits = credits;
    data.program = {"Move"};
    ASSERT_TRUE(writeRobotData(dir, name, data));
  }
  static void sourceIn(const fs::path& where, const std::string& file) {
    std::ofstream(where / file, std::ios::binary) << "credits: 7\nprogram:\nMove\n";
  }

  // The credits of the robot `argument` names, or the error.
  std::string credits(const std::string& argument) const {
    std::string error;
    const std::optional<NamedRobot> named = readNamedRobot(argument, error, samples);
    if (!named) return error;
    std::string reason;
    const std::optional<Robot> robot = robotFromBytes(named->kind, named->bytes, named->name, reason);
    return robot ? std::to_string(robot->credits) + " " + robot->name : reason;
  }

  fs::path here;
  fs::path samples;
  fs::path previous;
};

TEST_F(RobotLookup, TheCurrentFolderFirstThenTheSamplesForABareNameOnly) {
  robotIn(samples, "HUNTER", 1);
  robotIn(samples, "SNIPER", 1);
  robotIn(here, "SNIPER", 2);
  sourceIn(samples, "dodger.txt");
  fs::create_directories(here / "sub");
  EXPECT_EQ(credits("HUNTER"), "1 HUNTER");      // only a sample has it
  EXPECT_EQ(credits("hunter"), "1 hunter");      // in any case, named as typed
  EXPECT_EQ(credits("HUNTER.KEL"), "1 HUNTER");  // the file named whole
  EXPECT_EQ(credits("SNIPER"), "2 SNIPER");      // the folder's own is never shadowed
  EXPECT_EQ(credits("dodger.txt"), "7 dodger");  // a sample's source too
  EXPECT_EQ(credits("./HUNTER"), "./HUNTER: no such robot file or source");
  EXPECT_EQ(credits("sub/HUNTER.KEL"), "sub/HUNTER.KEL: " + std::string(loadStatusMessage(LoadStatus::NotFound)));
  EXPECT_EQ(credits("RAMMER"), "RAMMER: no such robot file or source");
}

TEST_F(RobotLookup, WithoutSamplesOnlyTheCurrentFolderCounts) {
  robotIn(samples, "HUNTER", 1);
  std::string error;
  EXPECT_FALSE(readNamedRobot("HUNTER", error, std::nullopt));
  EXPECT_EQ(error, "HUNTER: no such robot file or source");
}

}  // namespace
}  // namespace kelvors
