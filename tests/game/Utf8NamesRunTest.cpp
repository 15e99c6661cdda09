// Robot names with letters beyond ASCII: on disk their files are named in
// UTF-8, as other programs write and read names; in the game they are the
// game's own characters, listed, typed and shown as such.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "GameRun.h"
#include "files/RobotFile.h"
#include "platform/Host.h"

namespace kelvors {
namespace {

using namespace gamerun;

constexpr const char* ToFactory = "wait 200\nEnter\nwait 300\nf\nwait 200\n";

std::string robotText() {
  RobotFileData data;
  data.armor = 20;
  data.maxEnergy = 30;
  data.maxMemory = 2;
  data.program = {"Move", "Turn 2"};
  return formatRobotFile(data);
}

TEST(Utf8NamesRun, AFileNamedInUtf8IsListedLoadedAndSavedUnderItsCharacters) {
  const fs::path dir = prepareRun("utf8_names");
  std::ofstream(dir / "Zo\u00E9.KEL", std::ios::binary) << robotText();
  const GameRun run = startGame(dir, std::string(ToFactory) + R"(l
wait 200
snap listing
text Zoé
Enter
wait 200
snap loaded
r
wait 100
2
wait 100
text Éric
Enter
s
wait 100
2
wait 200
snap saved
)");
  EXPECT_EQ(run.exitCode, ScriptEndExitCode) << readFile(dir / "stderr.txt");
  EXPECT_TRUE(run.shows("listing", "ZO\u00E9 ")) << run.row("listing", 9);
  EXPECT_EQ(rosterStrip(run, "loaded")[1], "Zo\u00E9");
  EXPECT_EQ(rosterStrip(run, "saved")[1], "\u00C9ric");
  // Written under the name's characters in UTF-8, the robot file as loaded.
  EXPECT_EQ(readFile(dir / "\u00C9ric.KEL"), robotText());
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir)) files += entry.path().extension() == ".KEL";
  EXPECT_EQ(files, 2) << "no other name was written";
}

TEST(Utf8NamesRun, AFileSavedUnderTheNamesBytesStillLoads) {
  const fs::path dir = prepareRun("utf8_old_name");
  std::ofstream(dir / "Old\x82.KEL", std::ios::binary) << robotText();
  const GameRun run =
      startGame(dir, std::string(ToFactory) + "l\nwait 200\nsnap listing\ntext Old\u00E9\nEnter\nwait 200\n");
  EXPECT_EQ(run.exitCode, ScriptEndExitCode) << readFile(dir / "stderr.txt");
  EXPECT_TRUE(run.shows("listing", "OLD\u00E9 "));
  EXPECT_EQ(rosterStrip(run, "end")[1], "Old\u00E9");
}

TEST(Utf8NamesRun, TheCommandLineLoadsARobotNamedInUtf8) {
  const fs::path dir = prepareRun("utf8_command_line");
  std::ofstream(dir / "\u00C9l\u00E8ve.KEL", std::ios::binary) << robotText();
  const GameRun run = startGame(dir, ToFactory, "/L \u00C9l\u00E8ve");
  EXPECT_EQ(run.exitCode, ScriptEndExitCode) << run.out;
  EXPECT_EQ(rosterStrip(run, "end")[1], "\u00C9l\u00E8ve");
}

}  // namespace
}  // namespace kelvors
