// The program's command line, run as the player would: what it writes to
// standard output, its exit code, and the robots and settings it leaves for
// the game, seen on the factory's screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameRun.h"
#include "files/RobotFileIo.h"
#include "platform/DirectoryFileSystem.h"
#include "platform/Host.h"
#include "tests/support/RobotBuilder.h"

namespace kelvors {
namespace {

using namespace gamerun;
using Names = std::vector<std::string>;

// Title, then the factory from the main menu.
constexpr const char* ToFactory = "wait 200\nEnter\nwait 300\nf\nwait 200\n";
constexpr const char* Loaded = "Done.\n\n";
constexpr const char* Help = R"(
                  Kelvors
─────────────────────────────────────────────

Command Line Parameters:

/? - this help text
/L - just load the kelvors
/B - load & battle
Syntax Ex:  Kelvors /L Kelvor Kelvor2 Kelvor3
/S - set speed percentage (0.0 to 100.0)
/O - set maxinum barriers {obstacles} (1 to 255)
/T - set trace
/V - set sound {volume} on/off
Syntax Ex:  Kelvors /S90 /O1 /TOff /VOn
)";

// Robot n: the longer n's program, the more lines its file has.
RobotFileData robotData(int n) {
  std::vector<std::string> program;
  for (int line = 0; line < 7 - n; ++line) program.push_back("Turn " + std::to_string(line));
  return testing::robotFile({.credits = n, .armor = 10, .maxEnergy = 20, .maxMemory = 10, .program = program});
}

fs::path folderWith(const std::string& name, const std::vector<std::string>& robots) {
  const fs::path dir = prepareRun(name);
  DirectoryFileSystem files(dir);
  int n = 0;
  for (const std::string& robot : robots) EXPECT_TRUE(writeRobotData(files, robot, robotData(++n))) << robot;
  return dir;
}

// A folder of its own for each case, since cases may run side by side.
std::string caseFolder(const std::string& prefix) {
  std::string name = prefix + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  for (char& c : name) {
    if (c == '/') c = '-';
  }
  return name;
}

struct Refusal {
  const char* args;
  const char* out;
};

class CommandLineRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(CommandLineRefusal, WritesItsMessageAndEndsWithCodeOne) {
  const fs::path dir = folderWith(caseFolder("refusal"), {"ROBO"});
  const GameRun run = startGame(dir, "", GetParam().args);
  EXPECT_EQ(run.out, GetParam().out);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_FALSE(run.has("end")) << "the game never started";
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineRefusal,
    ::testing::Values(Refusal{"/?", Help}, Refusal{"/? NOBODY /X", Help}, Refusal{"/?x", "Errored Parameter(s)!\n"},
                      Refusal{"ROBO", "Errored Parameter(s)!\n"}, Refusal{"/X", "Errored Parameter(s)!\n"},
                      Refusal{"/", "Errored Parameter(s)!\n"},
                      Refusal{"/S100.5", "Errored /D Syntax. Aborting Kelvors.\n"},
                      Refusal{"/L /S-1", "Errored /D Syntax. Aborting Kelvors.\n"},
                      Refusal{"/L /B", "/B Not Found!\a\nAborting Kelvors.\n"},
                      Refusal{"/L ROBO /?", "Loading ROBO.\nDone.\n\n/? Not Found!\a\nAborting Kelvors.\n"},
                      Refusal{"/L NOBODY", "NOBODY Not Found!\a\nAborting Kelvors.\n"},
                      // The file exists, but the load looks for ROBO.KEL.KEL;
                      // the loader's report goes to standard output too, and
                      // its key is not awaited when input is no terminal.
                      Refusal{
                          "/L ROBO.KEL",
                          "Loading ROBO.KEL.\n\aFile not found!\nPress a key.\nLoad failure.  Arborting Kelvors.\n"}),
    [](const ::testing::TestParamInfo<Refusal>& param) { return "Case" + std::to_string(param.index); });

struct Setting {
  const char* args;
  const char* out;
  // What the battle options show afterwards.
  const char* sound;
  const char* speed;
  const char* barriers;
  const char* trace;
};

class CommandLineSetting : public ::testing::TestWithParam<Setting> {};

TEST_P(CommandLineSetting, ReachesTheBattleOptions) {
  const Setting& c = GetParam();
  const fs::path dir = prepareRun(caseFolder("setting"));
  const GameRun run = startGame(dir, std::string(ToFactory) + "o\nwait 200\nsnap options\n", c.args);
  EXPECT_EQ(run.out, c.out);
  EXPECT_EQ(run.exitCode, ScriptEndExitCode) << readFile(dir / "stderr.txt");
  EXPECT_TRUE(run.shows("options", std::string(" Sound: ") + c.sound)) << c.sound;
  EXPECT_TRUE(run.shows("options", std::string(" Speed:") + c.speed + "%")) << c.speed;
  EXPECT_TRUE(run.shows("options", std::string(" Maximum Barriers:") + c.barriers)) << c.barriers;
  EXPECT_TRUE(run.shows("options", std::string(" Trace: ") + c.trace)) << c.trace;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineSetting,
    ::testing::Values(
        Setting{"", "", "On ", "100.0", " 20", "Off"},
        Setting{"/S90 /O1 /TOff /VOn",
                "Setting speed to: 90.0%\nSetting maximun barriers to 1.\nSetting trace.\nSetting sound.\n", "On ",
                " 90.0", "  1", "Off"},
        Setting{"/s87.5 /ton /voff", "Setting speed to: 87.5%\nSetting trace.\nSetting sound.\n", "Off", " 87.5", " 20",
                "On "},
        // Nothing, or no number, is 0; an out-of-range barrier count is
        // ignored without a word.
        Setting{"/S", "Setting speed to: 0.0%\n", "On ", "  0.0", " 20", "Off"},
        Setting{"/S90X", "Setting speed to: 0.0%\n", "On ", "  0.0", " 20", "Off"},
        Setting{"/O", "Setting maximun barriers to 0.\n", "On ", "100.0", "  0", "Off"},
        Setting{"/O300", "", "On ", "100.0", " 20", "Off"},
        Setting{"/T /TON /T", "Setting trace.\nSetting trace.\nSetting trace.\n", "On ", "100.0", " 20", "Off"}),
    [](const ::testing::TestParamInfo<Setting>& param) { return "Case" + std::to_string(param.index); });

TEST(CommandLineRun, RobotsGoIntoTheSlotsOfTheirArgumentsSettingsCounting) {
  const fs::path dir = folderWith("slots", {"ROBO1", "ROBO2", "ROBO"});
  const GameRun two = startGame(dir, std::string(ToFactory) + "snap roster\n", "/L ROBO1 ROBO2");
  EXPECT_EQ(two.out, std::string("Loading ROBO1.\n") + Loaded + "Loading ROBO2.\n" + Loaded);
  EXPECT_EQ(rosterStrip(two, "roster"), (Names{"Computer", "ROBO1", "ROBO2", "None", "None"}));

  const GameRun counted = startGame(dir, std::string(ToFactory) + "snap roster\n", "/l /S50 robo");
  EXPECT_EQ(counted.out, std::string("Setting speed to: 50.0%\nLoading robo.\n") + Loaded);
  EXPECT_EQ(rosterStrip(counted, "roster"), (Names{"Computer", "None", "robo", "None", "None"}));
}

TEST(CommandLineRun, TheFifthNameReplacesComputerAndTheSixthTheFirstWhole) {
  // Robot n has 7 - n program lines: the sixth is shorter than the first it
  // replaces.
  const fs::path dir = folderWith("six", {"A1", "B2", "C3", "D4", "E5", "F6"});
  const std::string f6 = readFile(dir / "F6.KEL");
  // Saving slot 2 again gives back F6's file exactly: no line of A1 is left.
  const GameRun run = startGame(dir, std::string(ToFactory) + "snap roster\ns\nwait 100\n2\nwait 100\ny\nwait 200\n",
                                "/L A1 B2 C3 D4 E5 F6");
  EXPECT_EQ(run.exitCode, ScriptEndExitCode) << readFile(dir / "stderr.txt");
  EXPECT_EQ(rosterStrip(run, "roster"), (Names{"E5", "F6", "B2", "C3", "D4"}));
  EXPECT_EQ(readFile(dir / "F6.KEL"), f6);
}

TEST(CommandLineRun, BattleOptionStartsTheBattleAfterTheTitle) {
  const fs::path dir = prepareRun("battle");
  const GameRun run =
      startGame(dir, "wait 200\nsnap title\nwait 1000\nsnap still_title\nEnter\nwait 300\nsnap stats\n", "/b");
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.exitCode, ScriptEndExitCode);
  // The title waits for its key; then the battle's statistics page, the menu
  // passed over.
  const Screen title = screen(run, "title");
  const Screen stillTitle = screen(run, "still_title");
  EXPECT_EQ(title.pixels, stillTitle.pixels);
  // The statistics page's light green frame runs down its left side.
  auto frame = [](const Screen& s) {
    int green = 0;
    for (int y = 40; y <= 320; ++y) {
      for (int x = 20; x <= 40; ++x) green += s.at(x, y) == 10 ? 1 : 0;
    }
    return green;
  };
  EXPECT_EQ(frame(title), 0);
  EXPECT_GT(frame(screen(run, "stats")), 280);
}

}  // namespace
}  // namespace kelvors
