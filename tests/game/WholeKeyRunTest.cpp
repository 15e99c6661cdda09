// Keys that only end a wait: an arrow or a function key pressed there is
// taken whole, so that its scan code cannot act as a letter afterwards.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "GameRun.h"
#include "platform/Host.h"

namespace kelvors {
namespace {

using namespace gamerun;

// The middle of the main menu, where a dialog box or the statistics page
// would show; the corners' animation is left out.
int differences(const Screen& a, const Screen& b) {
  int n = 0;
  for (int y = 40; y <= 320; ++y) {
    for (int x = 40; x <= 600; ++x) n += a.at(x, y) != b.at(x, y);
  }
  return n;
}

TEST(WholeKeyRun, AnExtendedKeyEndingTheTitleDoesNothingInTheMainMenu) {
  const std::string after = "\nwait 300\nsnap menu\n";
  const GameRun plain = runGame("title_space", "wait 200\nSpace" + after);
  ASSERT_EQ(plain.exitCode, ScriptEndExitCode);
  const Screen menu = screen(plain, "menu");
  // Up's scan code is "H" (the help), PgDn's "Q" (the quit question), F8's
  // "B" (a battle).
  for (const std::string key : {"Up", "PgDn", "F8"}) {
    SCOPED_TRACE(key);
    const GameRun run = runGame("title_" + key, "wait 200\n" + key + after);
    EXPECT_EQ(run.exitCode, ScriptEndExitCode);
    EXPECT_EQ(differences(screen(run, "menu"), menu), 0);
  }
}

TEST(WholeKeyRun, AnExtendedKeyEndingAFailedLoadDoesNothingInTheFactoryMenu) {
  auto failedLoad = [](const std::string& name, const std::string& key) {
    const fs::path dir = prepareRun(name);
    std::ofstream(dir / "BAD.KEL") << "not a robot\n";
    return startGame(
        dir, "wait 200\nSpace\nwait 300\nf\nwait 100\nl\nwait 100\ntext BAD\nEnter\nwait 200\nsnap failed\n" + key +
                 "\nwait 200\nsnap after\n");
  };
  const GameRun plain = failedLoad("failed_load_space", "Space");
  ASSERT_EQ(plain.exitCode, ScriptEndExitCode);
  ASSERT_TRUE(plain.shows("failed", "Bad file format!"));
  const std::string factory = readFile(plain.dir / "after.txt");
  // Right's scan code is "M" (Make a New Kelvor), End's "O" (the battle
  // options).
  for (const std::string key : {"Right", "End"}) {
    SCOPED_TRACE(key);
    const GameRun run = failedLoad("failed_load_" + key, key);
    EXPECT_EQ(run.exitCode, ScriptEndExitCode);
    EXPECT_TRUE(readFile(run.dir / "after.txt") == factory) << "the factory menu is not what shows";
  }
}

}  // namespace
}  // namespace kelvors
