#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include "../files/FilesFixture.h"
#include "../ui/FrontendFixture.h"
#include "files/RobotFileIo.h"

namespace kelvors {
namespace {

class CommandLine : public files_test::FilesFixture {
 protected:
  testing::TestHost host{io};
  Session session{host};
  testing::ScriptedKeyboard terminal;
};

TEST_F(CommandLine, TheLoadersReportGoesToStandardOutputAndTakesItsKeyFromTheTerminal) {
  put("ROBO.KEL", "whatever");
  terminal.later("xy");
  keyboard.type("k");
  try {
    applyCommandLine(game, session, {"/L", "ROBO.KEL"}, terminal);
    FAIL() << "the load failure ends the program";
  } catch (const testing::ProgramExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  EXPECT_EQ(out.written, "Loading ROBO.KEL.\n\aFile not found!\nPress a key.\nLoad failure.  Arborting Kelvors.\n");
  // One key from the terminal; the game's keyboard and screen untouched.
  EXPECT_EQ(terminal.toCome().size(), 1u);
  EXPECT_EQ(keyboard.waiting().size(), 1u);
  EXPECT_EQ(screenText().find("File not found!"), std::string::npos);
  EXPECT_EQ(slot(1).inUse, 0);
}

TEST_F(CommandLine, SpeedKeepsItsTenthsExactly) {
  // The tenths come from the digits, not from a binary fraction.
  for (const auto& [value, delay] : {std::pair{"/S0.3", 997},
                                     {"/S57.39", 427},
                                     {"/S+100", 0},
                                     {"/S-0", 1000},
                                     {"/S00000000000000000000090.0", 100},
                                     {"/S.5", 995},
                                     {"/S5.", 950}}) {
    // The delay is 1000 minus the speed in tenths, and digits after the first decimal are dropped:
    // 57.39 counts as 573 tenths and leaves 427.
    applyCommandLine(game, session, {value}, terminal);
    EXPECT_EQ(state.settings.turnDelay, delay) << value;
  }
}

// The installed game's sample robots stand in for a robot the game's folder
// lacks; the folder's own robot of a name comes first.
TEST_F(CommandLine, ARobotTheFolderLacksComesFromTheSamples) {
  std::filesystem::create_directories(folder / "samples");
  DirectoryFileSystem samples(folder / "samples");
  auto robot = [](FileSystem& where, const std::string& name, std::int16_t credits) {
    RobotFileData data;
    data.credits = credits;
    data.program = {"Move"};
    ASSERT_TRUE(writeRobotData(where, name, data));
  };
  robot(samples, "HUNTER", 1);
  robot(samples, "SNIPER", 1);
  robot(files, "SNIPER", 2);
  applyCommandLine(game, session, {"/B", "hunter", "SNIPER"}, terminal, &samples);
  EXPECT_EQ(out.written, "Loading hunter.\nDone.\n\nLoading SNIPER.\nDone.\n\n");
  EXPECT_EQ(slot(1).name, "hunter");
  EXPECT_EQ(slot(1).credits, 1);
  EXPECT_EQ(slot(2).credits, 2);
  EXPECT_TRUE(state.flags.battleRunning);
  EXPECT_FALSE(files.exists("HUNTER.KEL"));  // nothing is copied into the folder

  out.written.clear();
  try {
    applyCommandLine(game, session, {"/L", "RAMMER"}, terminal, &samples);
    FAIL() << "a robot found nowhere ends the program";
  } catch (const testing::ProgramExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  EXPECT_EQ(out.written, "RAMMER Not Found!\a\nAborting Kelvors.\n");
}

}  // namespace
}  // namespace kelvors
