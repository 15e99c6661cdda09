// kelvors-arena: robots fight battle after battle without a screen, by the
// game's own rules, and the results are counted per robot.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "files/ReplayFile.h"
#include "files/RobotLocate.h"
#include "platform/DirectoryFileSystem.h"
#include "tools/arena/ArenaRun.h"
#include "tools/arena/Progress.h"

namespace {

using namespace kelvors;

constexpr std::string_view Usage =
    "Usage: kelvors-arena [options] ROBOT...\n"
    "\n"
    "Runs battles between one to five robots with the game's rules, without a\n"
    "screen, and counts the results. Each ROBOT is a robot file (NAME.KEL, or\n"
    "just NAME) or a robot source text as kelvors-robot reads it; they take\n"
    "slots 1 to 5 in the order given.\n"
    "\n"
    "Options:\n"
    "  --battles N     number of battles (default 1)\n"
    "  --seed S        random seed, 0..4294967295 (default: from the clock);\n"
    "                  the same seed gives the same battles\n"
    "  --max-turns T   turns after which an undecided battle is a draw\n"
    "                  (default 5000)\n"
    "  --barriers B    barriers tried per battle, 0..255 (default 20)\n"
    "  --log FILE      write every event as a line of JSON to FILE\n"
    "  --record FILE   write a replay of the battles to FILE, for kelvors-replay\n"
    "  --jobs J        run the battles on J threads (same results)\n"
    "  --json          print the results as JSON instead of a table\n"
    "  --help          show this text\n";

// Carries a message meant for the user, without the program's name, which main puts in front. It
// does not derive from std::exception, so it needs a catch clause of its own.
struct Failure {
  std::string message;
};

// Accepts a whole number only if it fills the entire text and lies from min to max, both included.
// Signs, blanks and trailing characters are refused: "12x" stops the parse at the x, short of the
// end, and gives nullopt. A number too large for unsigned long is reported through ec, so it never
// wraps round into the range.
std::optional<unsigned long> parseCount(std::string_view text, unsigned long min, unsigned long max) {
  unsigned long value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
  if (value < min || value > max) return std::nullopt;
  return value;
}

// The replay of the run: the robots' files as they were read, the settings
// and each battle's seed and result.
void writeReplay(const std::string& path, const std::vector<std::string>& names, const arena::ArenaOptions& options,
                 const arena::ArenaResult& result) {
  Replay replay;
  replay.seed = options.seed;
  replay.maxTurns = options.maxTurns;
  replay.barriers = options.barriers;
  for (const std::string& name : names) {
    std::string error;
    std::optional<NamedRobot> named = readNamedRobot(name, error);
    if (!named) throw Failure{error};
    replay.robots.push_back({named->name, named->kind, false, std::move(named->bytes), 0, 0});
  }
  // Battles are numbered from 1 and the summaries from 0, so battle 1 is summaries[0].
  for (int battle = 1; battle <= result.battles; ++battle) {
    const arena::BattleSummary& summary = result.summaries[static_cast<std::size_t>(battle - 1)];
    ReplayBattle b;
    b.number = battle;
    // Derived from the run's seed and the battle's number alone, so it can be worked out here
    // after the run.
    b.rng = arena::battleSeed(options.seed, battle);
    b.end = summary.hasWinner ? BattleEnd::Winner : BattleEnd::Draw;
    // The replay counts slots from 1 and keeps 0 for a draw: winnerSlot 2 in the summary becomes 3
    // here.
    b.winnerSlot = summary.hasWinner ? summary.winnerSlot + 1 : 0;
    b.turns = summary.turns;
    replay.battles.push_back(std::move(b));
  }
  if (!writeFileAtomic(path, formatReplay(replay))) throw Failure{path + ": cannot write the replay"};
}

int run(int argc, char** argv) {
  arena::ArenaOptions options;
  options.seed = static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count() ^
                                            (std::chrono::system_clock::now().time_since_epoch().count() >> 32));
  std::string logPath;
  std::string recordPath;
  bool json = false;
  std::vector<std::string> names;

  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string value;
    bool hasValue = false;
    if (arg.rfind("--", 0) == 0) {
      if (const auto eq = arg.find('='); eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg.resize(eq);
        hasValue = true;
      }
    }
    auto needValue = [&]() -> std::string {
      if (hasValue) return value;
      if (i + 1 >= argc) throw Failure{"option " + arg + " needs a value"};
      return argv[++i];
    };
    auto count = [&](unsigned long min, unsigned long max) -> unsigned long {
      const std::string text = needValue();
      const std::optional<unsigned long> n = parseCount(text, min, max);
      if (!n) {
        throw Failure{"option " + arg + ": \"" + text + "\" is not a whole number from " + std::to_string(min) +
                      " to " + std::to_string(max)};
      }
      return *n;
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << Usage;
      return 0;
    } else if (arg == "--battles") {
      options.battles = static_cast<int>(count(1, 100000000));
    } else if (arg == "--seed") {
      options.seed = static_cast<std::uint32_t>(count(0, 4294967295ul));
    } else if (arg == "--max-turns") {
      options.maxTurns = static_cast<std::uint32_t>(count(1, 100000000));
    } else if (arg == "--barriers") {
      options.barriers = static_cast<int>(count(0, 255));
    } else if (arg == "--jobs") {
      options.jobs = static_cast<int>(count(1, 256));
    } else if (arg == "--log") {
      logPath = needValue();
      if (logPath.empty()) throw Failure{"option --log needs a file name"};
    } else if (arg == "--record") {
      recordPath = needValue();
      if (recordPath.empty()) throw Failure{"option --record needs a file name"};
    } else if (arg == "--json") {
      if (hasValue) throw Failure{"option --json takes no value"};
      json = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw Failure{"unknown option " + arg + " (see --help)"};
    } else {
      names.push_back(arg);
    }
  }
  if (names.empty()) throw Failure{"no robot given (see --help)"};
  if (names.size() > static_cast<std::size_t>(RosterSize)) throw Failure{"at most five robots can fight"};

  std::vector<Robot> robots;
  for (const std::string& name : names) {
    std::string error;
    std::optional<Robot> robot = arena::loadRobot(name, error);
    if (!robot) throw Failure{error};
    robots.push_back(std::move(*robot));
  }

  std::ofstream logFile;
  if (!logPath.empty()) {
    logFile.open(logPath, std::ios::binary | std::ios::trunc);
    if (!logFile) throw Failure{logPath + ": cannot write the log"};
    options.log = true;
  }

  // A progress line only for a person watching: on a terminal, and not
  // when the results are meant for a program.
  std::optional<arena::ProgressLine> progress;
  if (!json && isatty(STDERR_FILENO) == 1) progress.emplace(options.battles);
  const auto start = std::chrono::steady_clock::now();
  auto counted = [&](int done) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (const std::string text = progress->update(done, elapsed); !text.empty()) std::cerr << text << std::flush;
  };
  const arena::ArenaResult result = arena::runArena(robots, options, options.log ? &logFile : nullptr,
                                                    progress ? std::function<void(int)>(counted) : nullptr);
  if (progress) std::cerr << progress->finish() << std::flush;
  if (options.log) {
    logFile.flush();
    if (!logFile) throw Failure{logPath + ": writing the log failed"};
  }
  if (!recordPath.empty()) writeReplay(recordPath, names, options, result);
  std::cout << (json ? arena::formatJson(result) : arena::formatTable(result));
  std::cout.flush();
  return std::cout ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const Failure& failure) {
    // Errors go to stderr, so stdout carries nothing but results or the help text and can be piped
    // into another program.
    std::cerr << "kelvors-arena: " << failure.message << "\n";
    // The second clause below takes what the standard library throws, such as a file system error
    // or running out of memory.
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "kelvors-arena: " << error.what() << "\n";
    return 1;
  }
}
