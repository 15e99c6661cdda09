// The game in its window (SDL's offscreen driver) signalled from outside, as
// a terminal's Ctrl-C and a session's end would: the interrupt must not end
// it, SIGTERM must.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "GameRun.h"

extern char** environ;

namespace kelvors {
namespace {

using namespace gamerun;
using namespace std::chrono_literals;

// The exit status once the child has ended, or nothing after `limit`.
std::optional<int> waitFor(pid_t pid, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    if (std::chrono::steady_clock::now() >= end) return std::nullopt;
    std::this_thread::sleep_for(20ms);
  }
}

TEST(BreakKeyRun, TheInterruptDoesNotEndTheGameButSigtermDoes) {
  const fs::path dir = prepareRun("break_key");
  // The snapshot shows the game waiting at its title, the window open; the
  // key it waits for comes far later than the test takes.
  std::ofstream(dir / "walk.keys") << "snap title\nwait 60000\nSpace\n";
  const std::string command = "cd '" + dir.string() +
                              "' && exec env KELVORS_HOST=sdl SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
                              "ASAN_OPTIONS=detect_leaks=0 KELVORS_KEYS=walk.keys KELVORS_DUMP=. KELVORS_SEED=7 '" +
                              KELVORS_GAME_DIR + "/kelvors' < /dev/null > stdout.txt 2> stderr.txt";
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);

  const auto until = std::chrono::steady_clock::now() + 30s;
  while (!fs::exists(dir / "title.png") && std::chrono::steady_clock::now() < until && !waitFor(pid, 50ms)) {
  }
  if (!fs::exists(dir / "title.png")) kill(pid, SIGKILL);
  ASSERT_TRUE(fs::exists(dir / "title.png")) << "the game did not reach its title: " << readFile(dir / "stderr.txt");
  ASSERT_FALSE(waitFor(pid, 0ms)) << "the game ended by itself: " << readFile(dir / "stderr.txt");
  kill(pid, SIGINT);
  const std::optional<int> afterInterrupt = waitFor(pid, 1000ms);
  EXPECT_FALSE(afterInterrupt) << "the interrupt ended the game";

  if (!afterInterrupt) kill(pid, SIGTERM);
  const std::optional<int> status = afterInterrupt ? afterInterrupt : waitFor(pid, 10000ms);
  if (!status) {
    kill(pid, SIGKILL);
    waitFor(pid, 5000ms);
    FAIL() << "SIGTERM did not end the game";
  }
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_FALSE(fs::exists(dir / "end.png")) << "the key script was not used up";
}

}  // namespace
}  // namespace kelvors
