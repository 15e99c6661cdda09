// kelvors-arena: robots fight battle after battle without a screen, by the
// game's own rules, and the results are counted per robot; or a league of
// any number of robots fights every pair and rates them.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <unistd.h>

#include "files/ReplayFile.h"
#include "files/RobotLocate.h"
#include "match/ArenaRun.h"
#include "match/League.h"
#include "match/LeagueReport.h"
#include "match/Progress.h"
#include "platform/DirectoryFileSystem.h"

namespace {

using namespace kelvors;

constexpr std::string_view Usage =
    "Usage: kelvors-arena [options] ROBOT...\n"
    "       kelvors-arena --league [options] ROBOT|FOLDER...\n"
    "\n"
    "Runs battles between one to five robots with the game's rules, without a\n"
    "screen, and counts the results. Each ROBOT is a robot file (NAME.KEL, or\n"
    "just NAME) or a robot source text as kelvors-robot reads it; they take\n"
    "slots 1 to 5 in the order given.\n"
    "\n"
    "With --league, every pair of the robots fights --battles one-on-one\n"
    "battles (default 20), and the robots are rated from the results. A FOLDER\n"
    "stands for every robot file (.KEL) and source (.txt) in it.\n"
    "\n"
    "Options:\n"
    "  --battles N     number of battles (default 1; with --league, a pair)\n"
    "  --seed S        random seed, 0..4294967295 (default: from the clock);\n"
    "                  the same seed gives the same battles\n"
    "  --max-turns T   turns after which an undecided battle is a draw\n"
    "                  (default 5000)\n"
    "  --barriers B    barriers tried per battle, 0..255 (default 20)\n"
    "  --log FILE      write every event as a line of JSON to FILE\n"
    "  --record FILE   write a replay of the battles to FILE, for kelvors-replay\n"
    "  --jobs J        run the battles on J threads at most, one for every 16\n"
    "                  battles (same results; default: one a core)\n"
    "  --json          print the results as JSON instead of a table\n"
    "  --league        a round-robin of any number of robots, rated\n"
    "  --groups G      with --league: also G battles of five robots drawn at\n"
    "                  random (default 0)\n"
    "  --bootstrap K   with --league: samples for the 95% intervals\n"
    "                  (default 200)\n"
    "  --html FILE     with --league: write a report to look at to FILE\n"
    "  --help          show this text\n";

struct Failure {
  std::string message;
};

std::optional<unsigned long> parseCount(std::string_view text, unsigned long min, unsigned long max) {
  unsigned long value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size()) return std::nullopt;
  if (value < min || value > max) return std::nullopt;
  return value;
}

// Everything the command line sets.
struct Request {
  match::ArenaOptions options;
  bool league = false;
  bool battlesGiven = false;
  int groups = 0;
  int bootstrap = 200;
  std::string logPath;
  std::string recordPath;
  std::string htmlPath;
  bool json = false;
  bool help = false;
  std::vector<std::string> names;
  std::vector<std::string> leagueOnly;  // options given that need --league
};

// One option: its name, whether it takes a value, and what it sets. The
// value has been checked to be present when one is taken.
struct Option {
  std::string_view name;
  bool takesValue;
  std::function<void(Request&, const std::string& value)> apply;
};

unsigned long count(const std::string& option, const std::string& text, unsigned long min, unsigned long max) {
  const std::optional<unsigned long> n = parseCount(text, min, max);
  if (!n) {
    throw Failure{"option " + option + ": \"" + text + "\" is not a whole number from " + std::to_string(min) + " to " +
                  std::to_string(max)};
  }
  return *n;
}

const std::vector<Option>& options() {
  static const std::vector<Option> table = {
      {"--help", false, [](Request& r, const std::string&) { r.help = true; }},
      {"-h", false, [](Request& r, const std::string&) { r.help = true; }},
      {"--battles", true,
       [](Request& r, const std::string& v) {
         r.options.battles = static_cast<int>(count("--battles", v, 1, 100000000));
         r.battlesGiven = true;
       }},
      {"--seed", true,
       [](Request& r, const std::string& v) {
         r.options.seed = static_cast<std::uint32_t>(count("--seed", v, 0, 4294967295ul));
       }},
      {"--max-turns", true,
       [](Request& r, const std::string& v) {
         r.options.maxTurns = static_cast<std::uint32_t>(count("--max-turns", v, 1, 100000000));
       }},
      {"--barriers", true,
       [](Request& r, const std::string& v) { r.options.barriers = static_cast<int>(count("--barriers", v, 0, 255)); }},
      {"--jobs", true,
       [](Request& r, const std::string& v) { r.options.jobs = static_cast<int>(count("--jobs", v, 1, 256)); }},
      {"--log", true,
       [](Request& r, const std::string& v) {
         if (v.empty()) throw Failure{"option --log needs a file name"};
         r.logPath = v;
       }},
      {"--record", true,
       [](Request& r, const std::string& v) {
         if (v.empty()) throw Failure{"option --record needs a file name"};
         r.recordPath = v;
       }},
      {"--json", false, [](Request& r, const std::string&) { r.json = true; }},
      {"--league", false, [](Request& r, const std::string&) { r.league = true; }},
      {"--groups", true,
       [](Request& r, const std::string& v) {
         r.groups = static_cast<int>(count("--groups", v, 0, 100000000));
         r.leagueOnly.push_back("--groups");
       }},
      {"--bootstrap", true,
       [](Request& r, const std::string& v) {
         r.bootstrap = static_cast<int>(count("--bootstrap", v, 0, 100000));
         r.leagueOnly.push_back("--bootstrap");
       }},
      {"--html", true,
       [](Request& r, const std::string& v) {
         if (v.empty()) throw Failure{"option --html needs a file name"};
         r.htmlPath = v;
         r.leagueOnly.push_back("--html");
       }},
  };
  return table;
}

Request parseCommandLine(int argc, char** argv) {
  Request request;
  request.options.seed =
      static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count() ^
                                 (std::chrono::system_clock::now().time_since_epoch().count() >> 32));
  request.options.jobs = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 256u));
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg.size() <= 1 || arg[0] != '-') {
      request.names.push_back(arg);
      continue;
    }
    std::string value;
    bool hasValue = false;
    if (arg.rfind("--", 0) == 0) {
      if (const auto eq = arg.find('='); eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg.resize(eq);
        hasValue = true;
      }
    }
    const auto& table = options();
    const auto option = std::find_if(table.begin(), table.end(), [&](const Option& o) { return o.name == arg; });
    if (option == table.end()) throw Failure{"unknown option " + arg + " (see --help)"};
    if (option->takesValue && !hasValue) {
      if (i + 1 >= argc) throw Failure{"option " + arg + " needs a value"};
      value = argv[++i];
    } else if (!option->takesValue && hasValue) {
      throw Failure{"option " + arg + " takes no value"};
    }
    option->apply(request, value);
    if (request.help) return request;
  }
  return request;
}

// A league's robots: the files named, and the robot files and sources of
// each folder named, in the order of their names.
std::vector<std::string> leaguePaths(const std::vector<std::string>& names) {
  namespace fs = std::filesystem;
  std::vector<std::string> paths;
  for (const std::string& name : names) {
    std::error_code ec;
    if (!fs::is_directory(name, ec)) {
      paths.push_back(name);
      continue;
    }
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(name, ec)) {
      if (!entry.is_regular_file(ec)) continue;
      std::string extension = entry.path().extension().string();
      std::transform(extension.begin(), extension.end(), extension.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (extension == ".kel" || extension == ".txt") found.push_back(entry.path().string());
    }
    if (ec) throw Failure{name + ": cannot read the folder"};
    if (found.empty()) throw Failure{name + ": no robot files (.KEL) or sources (.txt) in the folder"};
    std::sort(found.begin(), found.end());
    paths.insert(paths.end(), found.begin(), found.end());
  }
  return paths;
}

Robot load(const std::string& name) {
  std::string error;
  std::optional<Robot> robot = loadRobot(name, error);
  if (!robot) throw Failure{error};
  return std::move(*robot);
}

// Writes `text` to `path` whole: a temporary file beside it replaces it
// only once everything is written.
void writeWhole(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw Failure{path + ": cannot write the report"};
    out << text;
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      throw Failure{path + ": writing the report failed"};
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw Failure{path + ": cannot write the report"};
  }
}

int runLeague(const Request& request) {
  if (!request.logPath.empty()) throw Failure{"--log is for runs of battles, not for a league"};
  if (!request.recordPath.empty()) throw Failure{"--record is for runs of battles, not for a league"};
  const std::vector<std::string> paths = leaguePaths(request.names);
  if (paths.size() < 2) throw Failure{"a league needs at least two robots"};
  std::vector<std::string> robotNames;
  std::vector<match::LeagueEntrant> entrants;
  for (const std::string& path : paths) {
    entrants.push_back({load(path), {}});
    robotNames.push_back(entrants.back().robot.name);
  }
  const std::vector<std::string> labels = match::leagueLabels(robotNames, paths);
  for (std::size_t i = 0; i < entrants.size(); ++i) entrants[i].label = labels[i];

  match::LeagueOptions options;
  options.battles = request.battlesGiven ? request.options.battles : 20;
  options.groups = request.groups;
  options.seed = request.options.seed;
  options.maxTurns = request.options.maxTurns;
  options.barriers = request.options.barriers;
  options.jobs = request.options.jobs;
  options.bootstrap = request.bootstrap;

  const long long total = match::leagueBattleCount(static_cast<int>(entrants.size()), options);
  if (total > 100000000) throw Failure{"a league of more than 100000000 battles is too long"};
  std::optional<match::ProgressLine> progress;
  if (!request.json && isatty(STDERR_FILENO) == 1) progress.emplace(static_cast<int>(total));
  const auto start = std::chrono::steady_clock::now();
  auto counted = [&](long long done) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (const std::string text = progress->update(static_cast<int>(done), elapsed); !text.empty())
      std::cerr << text << std::flush;
  };
  const match::LeagueResult result =
      match::runLeague(entrants, options, progress ? std::function<void(long long)>(counted) : nullptr);
  if (progress) std::cerr << progress->finish() << std::flush;
  if (!request.htmlPath.empty()) writeWhole(request.htmlPath, match::leagueReportHtml(result));
  std::cout << (request.json ? match::formatLeagueJson(result) : match::formatLeagueTable(result));
  std::cout.flush();
  return std::cout ? 0 : 1;
}

// The replay of the run: the robots' files as they were read, the settings
// and each battle's seed and result.
void writeReplay(const std::string& path, const std::vector<std::string>& names, const match::ArenaOptions& options,
                 const match::ArenaResult& result) {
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
  for (int battle = 1; battle <= result.battles; ++battle) {
    const match::BattleSummary& summary = result.summaries[static_cast<std::size_t>(battle - 1)];
    ReplayBattle b;
    b.number = battle;
    b.rng = match::battleSeed(options.seed, battle);
    b.end = summary.hasWinner ? BattleEnd::Winner : BattleEnd::Draw;
    b.winnerSlot = summary.hasWinner ? summary.winnerSlot + 1 : 0;
    b.turns = summary.turns;
    replay.battles.push_back(std::move(b));
  }
  if (!writeFileAtomic(path, formatReplay(replay))) throw Failure{path + ": cannot write the replay"};
}

int runBattles(const Request& request) {
  match::ArenaOptions options = request.options;
  if (request.names.empty()) throw Failure{"no robot given (see --help)"};
  if (request.names.size() > static_cast<std::size_t>(RosterSize)) throw Failure{"at most five robots can fight"};

  std::vector<Robot> robots;
  for (const std::string& name : request.names) robots.push_back(load(name));

  std::ofstream logFile;
  if (!request.logPath.empty()) {
    logFile.open(request.logPath, std::ios::binary | std::ios::trunc);
    if (!logFile) throw Failure{request.logPath + ": cannot write the log"};
    options.log = true;
  }

  // A progress line only for a person watching: on a terminal, and not
  // when the results are meant for a program.
  std::optional<match::ProgressLine> progress;
  if (!request.json && isatty(STDERR_FILENO) == 1) progress.emplace(options.battles);
  const auto start = std::chrono::steady_clock::now();
  auto counted = [&](int done) {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    if (const std::string text = progress->update(done, elapsed); !text.empty()) std::cerr << text << std::flush;
  };
  const match::ArenaResult result = match::runArena(robots, options, options.log ? &logFile : nullptr,
                                                    progress ? std::function<void(int)>(counted) : nullptr);
  if (progress) std::cerr << progress->finish() << std::flush;
  if (options.log) {
    logFile.flush();
    if (!logFile) throw Failure{request.logPath + ": writing the log failed"};
  }
  if (!request.recordPath.empty()) writeReplay(request.recordPath, request.names, options, result);
  std::cout << (request.json ? match::formatJson(result) : match::formatTable(result));
  std::cout.flush();
  return std::cout ? 0 : 1;
}

int run(int argc, char** argv) {
  const Request request = parseCommandLine(argc, argv);
  if (request.help) {
    std::cout << Usage;
    return 0;
  }
  if (request.league) return runLeague(request);
  if (!request.leagueOnly.empty()) throw Failure{"option " + request.leagueOnly.front() + " needs --league"};
  return runBattles(request);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const Failure& failure) {
    std::cerr << "kelvors-arena: " << failure.message << "\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "kelvors-arena: " << error.what() << "\n";
    return 1;
  }
}
