// The sample robots of data/robots: the ready-made robot's file is the
// built-in robot, every other sample is a full 150-credit robot whose memory
// holds exactly its program, and the build put each into the game folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "core/Roster.h"
#include "core/Settings.h"
#include "files/RobotFile.h"
#include "files/RobotFileIo.h"
#include "files/RobotSource.h"
#include "platform/DirectoryFileSystem.h"
#include "tests/support/ReadFile.h"

namespace kelvors {
namespace {

namespace fs = std::filesystem;

const fs::path RobotSources = fs::path(KELVORS_SOURCE_DIR) / "data" / "robots";

using testing::readFile;

std::vector<fs::path> sampleSources() {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(RobotSources)) {
    if (entry.path().extension() == ".txt") found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

RobotFileData parsed(const fs::path& path) {
  std::string error;
  const auto source = parseRobotSource(readFile(path), error);
  EXPECT_TRUE(source.has_value()) << path << ": " << error;
  return source ? source->data : RobotFileData{};
}

// The built-in password stays a setting of the game and is not shipped in
// the clear: the file is the built-in robot without it.
TEST(SampleRobots, ComputerFileIsTheBuiltInRobotWithoutItsPassword) {
  const RobotFileData fromSource = parsed(RobotSources / "computer.txt");
  EXPECT_EQ(fromSource, robotFileData(defaultRobot("")));
}

TEST(SampleRobots, EachSpendsItsCreditsAndFitsItsMemory) {
  const std::vector<fs::path> sources = sampleSources();
  ASSERT_GE(sources.size(), 7u);  // the ready-made robot and at least six more
  for (const fs::path& path : sources) {
    SCOPED_TRACE(path.filename().string());
    const std::string text = readFile(path);
    // The comment block comes first and says what the robot is about.
    EXPECT_EQ(text.front(), '#');
    EXPECT_NE(text.find("# Idea:"), std::string::npos);
    EXPECT_NE(text.find("# Parts:"), std::string::npos);

    const RobotFileData d = parsed(path);
    const auto a = d.attributes();
    for (std::size_t i = 1; i + 1 < a.size(); ++i) {  // the seven parts
      EXPECT_GE(a[i], 0);
      EXPECT_LE(a[i], 100);
    }
    EXPECT_EQ(d.winnings, 0);
    // The built-in robot idles through ten empty lines on 100 credits' worth.
    if (path.filename() == "computer.txt") continue;
    // Lines past max memory would never run; memory beyond the program is
    // credits thrown away.
    EXPECT_EQ(d.maxMemory, static_cast<std::int16_t>(d.program.size()));
    const int spent = std::accumulate(a.begin() + 1, a.end() - 1, 0);
    EXPECT_EQ(spent + d.credits, 150);
    EXPECT_EQ(d.credits, 0);
    EXPECT_TRUE(d.password.empty());
  }
}

TEST(SampleRobots, BuildPutsEachIntoTheGameFolder) {
  const DirectoryFileSystem game(KELVORS_GAME_DIR);
  for (const fs::path& path : sampleSources()) {
    std::string name = path.stem().string();
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    SCOPED_TRACE(name);
    const RobotFileResult result = readRobotFile(game, name + ".KEL");
    ASSERT_EQ(result.status, LoadStatus::Ok);
    EXPECT_EQ(result.data, parsed(path));
  }
}

}  // namespace
}  // namespace kelvors
