// Battles without a screen, a speaker or a keyboard, for kelvors-arena and
// the benchmarks: the game's own set-up and turn, run as fast as the machine
// allows, with a result per robot and an optional log of events.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "battle/Turn.h"
#include "core/GameState.h"
#include "platform/NullServices.h"
#include "platform/Platform.h"

namespace kelvors::arena {

// A keyboard whose key is always pressed, so that WAIT never waits, and
// which never hands a key to anyone: GETKEY stays 0.
class PressedKeyboard final : public Keyboard {
 public:
  bool keyPressed() override { return true; }
  std::uint8_t readKey() override { return 0; }
  void flush() override {}
  bool insertMode() const override { return false; }
};

// One machine without a screen; each thread of battles owns one.
struct HeadlessMachine {
  TextConsole console;
  NullGraphics graphics;
  NullVideo video;
  PressedKeyboard keyboard;
  NullSpeaker speaker;
  VirtualClock clock;
  NullFileSystem files;
  NullPrinter printer;
  NullOutput out;
  Platform io{console, graphics, video, keyboard, speaker, clock, files, printer, out};
};

struct ArenaOptions {
  int battles = 1;
  std::uint32_t seed = 0;
  std::uint32_t maxTurns = 5000;
  int barriers = 20;
  int jobs = 1;
  bool log = false;  // collect the event log of every battle
  // How robot lines run; the reference gives the same battles, slower.
  LineEngine engine = LineEngine::Decoded;
};

// What one battle did to one robot.
struct RobotOutcome {
  bool won = false;
  bool drew = false;
  int placing = 0;          // 1 for the winner; survivors of a draw share the number left
  std::uint32_t turns = 0;  // turns survived
};

struct BattleOutcome {
  bool hasWinner = false;
  int winnerSlot = -1;
  std::uint32_t turns = 0;  // complete turns played
  std::vector<RobotOutcome> robots;
  std::string log;  // JSON lines, when asked for
};

struct RobotTotals {
  std::string name;
  int wins = 0;
  int draws = 0;
  double averagePlacing = 0;
  double averageTurns = 0;
};

// How each battle ended, in battle order, for a replay file's checks.
struct BattleSummary {
  bool hasWinner = false;
  int winnerSlot = -1;
  std::uint32_t turns = 0;
};

struct ArenaResult {
  int battles = 0;
  std::uint32_t seed = 0;
  std::vector<RobotTotals> robots;
  std::vector<BattleSummary> summaries;
};

// A robot from a robot file (NAME.KEL, or NAME when that file exists) or
// from a robot source text; its name is the file's base name (at most 8
// characters), as the game names a loaded robot. On failure gives nothing
// and a message naming the argument.
std::optional<Robot> loadRobot(const std::string& argument, std::string& error);

// The seed of battle `battle` (1-based) of a run with `seed`: every battle
// has its own, so battles can run in any order on any thread.
std::uint32_t battleSeed(std::uint32_t seed, int battle);

// One battle of the robots (at most five, slots in order; each record as
// loaded: parts, program, name). Runs on `machine` and `state`, which are
// reset first.
BattleOutcome runBattle(GameState& state, HeadlessMachine& machine, const std::vector<Robot>& robots,
                        const ArenaOptions& options, int battle);
// The same with the random generator seeded with `rngSeed`, for callers
// that number their battles otherwise (options.seed is not used).
BattleOutcome runSeededBattle(GameState& state, HeadlessMachine& machine, const std::vector<Robot>& robots,
                              const ArenaOptions& options, int battle, std::uint32_t rngSeed);

// Every battle of a run, spread over options.jobs threads; the results and
// the log (written to `log` in battle order) are those of a sequential run.
// `counted`, when given, is called on the calling thread with the number of
// battles counted so far, after each one.
ArenaResult runArena(const std::vector<Robot>& robots, const ArenaOptions& options, std::ostream* log,
                     const std::function<void(int)>& counted = {});

std::string formatTable(const ArenaResult& result);
std::string formatJson(const ArenaResult& result);

// A string as a JSON string literal; bytes above 127 (the PC character set)
// are written as \u0080..\u00ff.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace kelvors::arena
