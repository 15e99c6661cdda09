#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/InstallFolders.h"
#include "tests/support/ScratchFolder.h"

namespace kelvors {
namespace {

namespace fs = std::filesystem;

class InstallFolders : public ::testing::Test {
 protected:
  void put(const fs::path& file, const std::string& text) const {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Each test's own: the three of them once shared one folder, and one
  // clearing it at its start took the files of another running beside it.
  testing::ScratchFolder scratch;
  fs::path root = scratch.path();
};

TEST_F(InstallFolders, DataFolderLiesBesideTheProgramWhenThereIsOne) {
  fs::create_directories(root / "share" / "kelvors");
  // The path is taken from the program's folder, bin, which is never created here. Paths compare
  // by their parts, so a result still holding "bin/.." would not be equal.
  EXPECT_EQ(dataFolderBeside(root / "bin" / "kelvors", "../share/kelvors"), root / "share" / "kelvors");
  // A program in its build folder has none.
  EXPECT_EQ(dataFolderBeside(root / "game" / "kelvors", "../lib/kelvors"), std::nullopt);
}

TEST_F(InstallFolders, PlayersFolderFollowsXdgDataHomeThenHome) {
  EXPECT_EQ(userRobotFolder("/data", "/home/p"), fs::path("/data/kelvors"));
  EXPECT_EQ(userRobotFolder(nullptr, "/home/p"), fs::path("/home/p/.local/share/kelvors"));
  // Relative paths would depend on where the game starts: ignored.
  EXPECT_EQ(userRobotFolder("data", "/home/p"), fs::path("/home/p/.local/share/kelvors"));
  // A relative home is refused as well, which leaves no folder at all.
  EXPECT_EQ(userRobotFolder(nullptr, "home"), std::nullopt);
  EXPECT_EQ(userRobotFolder(nullptr, nullptr), std::nullopt);
}

// The robot folder is made below the home, never the home itself: a home
// that does not exist is a set-up to be told of.
TEST_F(InstallFolders, PlayersFolderIsMadeOnlyInAHomeThatExists) {
  std::string error;
  const fs::path missing = root / "nonexistent";
  EXPECT_EQ(makeUserRobotFolder(nullptr, missing.c_str(), error), std::nullopt);
  EXPECT_NE(error.find("HOME"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_EQ(makeUserRobotFolder(missing.c_str(), "/home/p", error), std::nullopt);
  EXPECT_FALSE(fs::exists(missing));
  fs::create_directories(root / "home");
  EXPECT_EQ(makeUserRobotFolder(nullptr, (root / "home").c_str(), error),
            root / "home" / ".local" / "share" / "kelvors");
  EXPECT_TRUE(fs::is_directory(root / "home" / ".local" / "share" / "kelvors"));
}

TEST_F(InstallFolders, SamplesAreOfferedWithoutReplacingThePlayersRobots) {
  const fs::path samples = root / "robots";
  const fs::path own = root / "own";
  put(samples / "HUNTER.KEL", "sample hunter");
  put(samples / "DODGER.KEL", "sample dodger");
  put(samples / "README.txt", "not a robot");
  // Differs from the sample HUNTER.KEL only in case, yet counts as the same robot and blocks the
  // copy.
  put(own / "hunter.kel", "the player's hunter");
  EXPECT_EQ(offerSampleRobots(samples, own), (std::vector<std::string>{"DODGER.KEL"}));
  EXPECT_EQ(read(own / "hunter.kel"), "the player's hunter");
  EXPECT_FALSE(fs::exists(own / "HUNTER.KEL"));
  EXPECT_EQ(read(own / "DODGER.KEL"), "sample dodger");
  EXPECT_FALSE(fs::exists(own / "README.txt"));
  // Offered once: the next start copies nothing, and a missing sample
  // folder is no fault.
  EXPECT_TRUE(offerSampleRobots(samples, own).empty());
  EXPECT_TRUE(offerSampleRobots(root / "none", own).empty());
}

}  // namespace
}  // namespace kelvors
