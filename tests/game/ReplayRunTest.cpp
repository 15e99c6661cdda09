// A battle fought in the game with KELVORS_RECORD set is kept as a replay
// that kelvors-replay fights again to the same end, the player's keys and
// all.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "files/ReplayFile.h"
#include "files/RobotFile.h"
#include "platform/Host.h"
#include "tests/game/GameRun.h"
#include "tests/support/RobotBuilder.h"

namespace kelvors::gamerun {
namespace {

TEST(ReplayRun, ABattleRecordedInTheGameReplaysToTheSameEnd) {
  const fs::path dir = prepareRun("record");
  // A robot that turns when the player presses Up (GETKEY reads -72) and
  // beeps, so that Alt-S changes what the battle draws from the generator.
  const RobotFileData tank =
      testing::robotFile({.armor = 60,
                          .firepower = 30,
                          .maxEnergy = 100,
                          .maxMemory = 7,
                          .maxRockets = 40,
                          .rocketRange = 10,
                          .program = {"A = GETKEY", "IF A = -72", "TURN 1", "ENDIF", "BEEP", "FIRE", "MOVE"}});
  std::ofstream(dir / "TANK.KEL", std::ios::binary) << formatRobotFile(tank);

  const GameRun run = startGame(dir,
                                "wait 200\nEnter\nwait 300\nSpace\nwait 400\nUp\nwait 300\nAlt-S\nwait 300\nUp\n"
                                "wait 300\nRight\nwait 400\nEsc\nY\nwait 300\nsnap end\n",
                                "/B TANK", "KELVORS_HOST=headless", "KELVORS_RECORD=battle.rpl");
  EXPECT_EQ(run.exitCode, ScriptEndExitCode) << readFile(dir / "stderr.txt");
  std::string error;
  const std::optional<Replay> replay = parseReplay(readFile(dir / "battle.rpl"), error);
  ASSERT_TRUE(replay) << error;
  EXPECT_TRUE(replay->fromGame);
  ASSERT_EQ(replay->robots.size(), 5u);
  EXPECT_EQ(replay->robots[0].name, "Computer");
  EXPECT_EQ(replay->robots[1].name, "TANK");
  EXPECT_TRUE(replay->robots[2].empty);
  ASSERT_EQ(replay->battles.size(), 1u);
  EXPECT_GT(replay->battles[0].turns, 0u);
  EXPECT_FALSE(replay->battles[0].keys.empty());

  const std::string check =
      "cd '" + dir.string() + "' && '" + KELVORS_GAME_DIR + "/kelvors-replay' battle.rpl --check > check.txt 2>&1";
  const int status = std::system(check.c_str());
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << readFile(dir / "check.txt");
  EXPECT_NE(readFile(dir / "check.txt").find("stopped"), std::string::npos) << readFile(dir / "check.txt");
}

// A record kept in a pipe (or /dev/null) is written into it, battle after
// battle, and the pipe stays a pipe.
TEST(ReplayRun, ARecordInAPipeIsWrittenIntoIt) {
  const fs::path dir = prepareRun("record-pipe");
  const fs::path pipe = dir / "battles";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  std::string received;
  std::thread reader([&] {
    std::ifstream in(pipe, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    received = text.str();
  });
  const GameRun run = startGame(dir, "wait 200\nEnter\nwait 300\nSpace\nwait 1500\nEsc\nY\nwait 300\nsnap end\n", "/B",
                                "KELVORS_HOST=headless", "KELVORS_RECORD=battles");
  EXPECT_EQ(run.exitCode, ScriptEndExitCode) << readFile(dir / "stderr.txt");
  // Whatever happened, the reader is let go (a writer that opens and
  // closes is its end); without waiting when it is gone already.
  if (const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0) ::close(fd);
  reader.join();
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));
  std::string error;
  EXPECT_TRUE(parseReplay(received, error)) << error << "\n" << received.substr(0, 200);
}

}  // namespace
}  // namespace kelvors::gamerun
