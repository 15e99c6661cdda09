// kelvors-arena: robots fight battle after battle without a screen, by the
// game's own rules, and the results are counted per robot; or a league of
// any number of robots fights every pair and rates them.
#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <new>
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
#include "match/LeagueShards.h"
#include "match/Progress.h"
#include "platform/HostFiles.h"

namespace {

using namespace kelvors;

constexpr std::string_view Usage =
    "Usage: kelvors-arena [options] ROBOT...\n"
    "       kelvors-arena --league [options] ROBOT|FOLDER...\n"
    "       kelvors-arena --merge [--json] [--html FILE] PART...\n"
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
    "  --battles N     number of battles, 1..1000000 (default 1; with --league,\n"
    "                  a pair)\n"
    "  --seed S        random seed, 0..4294967295 (default: from the clock);\n"
    "                  the same seed gives the same battles\n"
    "  --max-turns T   turns after which an undecided battle is a draw,\n"
    "                  1..1000000 (default 5000)\n"
    "  --barriers B    barriers tried per battle, 0..255 (default 20)\n"
    "  --log FILE      write every event as a line of JSON to FILE (a file is\n"
    "                  replaced whole; a device or a pipe is written into)\n"
    "  --record FILE   write a replay of the battles to FILE, for kelvors-replay\n"
    "  --jobs J        run the battles on J threads at most, one for every 16\n"
    "                  battles (same results; default: one a core)\n"
    "  --json          print the results as JSON instead of a table\n"
    "  --league        a round-robin of any number of robots, rated\n"
    "  --groups G      with --league: also G battles of five robots drawn at\n"
    "                  random (default 0)\n"
    "  --bootstrap K   with --league: samples for the 95% intervals\n"
    "                  (default 200)\n"
    "  --arrival-seeds with --league: seed each pair by the order the robots\n"
    "                  are named in, as kelvors-hill seeds robots uploaded in\n"
    "                  that order\n"
    "  --html FILE     with --league: write a report to look at to FILE\n"
    "  --shard I/N     with --league --json: fight only the I-th of N parts of\n"
    "                  the league and print its tallies, for --merge\n"
    "  --merge         rate a league from the parts its shards printed, as one\n"
    "                  run of the whole league would\n"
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
  bool arrivalSeeds = false;
  bool battlesGiven = false;
  int groups = 0;
  int bootstrap = 200;
  std::string logPath;
  std::string recordPath;
  std::string htmlPath;
  bool json = false;
  bool help = false;
  bool merge = false;
  int shard = 1;
  int shards = 1;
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
         r.options.battles = static_cast<int>(count("--battles", v, 1, ReplayMaxBattles));
         r.battlesGiven = true;
       }},
      {"--seed", true,
       [](Request& r, const std::string& v) {
         r.options.seed = static_cast<std::uint32_t>(count("--seed", v, 0, 4294967295ul));
       }},
      {"--max-turns", true,
       [](Request& r, const std::string& v) {
         r.options.maxTurns = static_cast<std::uint32_t>(count("--max-turns", v, 1, ReplayMaxTurns));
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
      {"--shard", true,
       [](Request& r, const std::string& v) {
         const auto slash = v.find('/');
         const std::optional<unsigned long> n =
             slash == std::string::npos ? std::nullopt : parseCount(std::string_view(v).substr(slash + 1), 1, 100000);
         const std::optional<unsigned long> i =
             n ? parseCount(std::string_view(v).substr(0, slash), 1, *n) : std::nullopt;
         if (!i) throw Failure{"option --shard: \"" + v + "\" is not I/N with 1 <= I <= N <= 100000"};
         r.shard = static_cast<int>(*i);
         r.shards = static_cast<int>(*n);
         r.leagueOnly.push_back("--shard");
       }},
      {"--merge", false, [](Request& r, const std::string&) { r.merge = true; }},
      {"--arrival-seeds", false,
       [](Request& r, const std::string&) {
         r.arrivalSeeds = true;
         r.leagueOnly.push_back("--arrival-seeds");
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

bool robotExtension(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".kel" || extension == ".txt";
}

// Why an entry of a folder named like a robot cannot be one, or nothing.
std::optional<std::string> unusableEntry(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status own = fs::symlink_status(path, ec);
  if (ec) return "cannot be looked at";
  const fs::file_status target = fs::status(path, ec);
  if (fs::is_symlink(own) && (ec || !fs::exists(target))) {
    return ec && ec != std::errc::no_such_file_or_directory ? "a link that leads nowhere (a loop)"
                                                            : "a link to nothing";
  }
  if (ec) return "cannot be looked at";
  if (!fs::is_regular_file(target)) return "not a file";
  if (::access(path.c_str(), R_OK) != 0) return "cannot be read";
  return std::nullopt;
}

// A league's robots: the files named, and the robot files and sources of
// each folder named, in the order of their names. An entry of a folder that
// cannot be a robot (a link to nothing, a loop, a file that cannot be read)
// is named in a warning and left out.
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
    std::vector<std::string> skipped;
    fs::directory_iterator it(name, ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
      const fs::path path = it->path();
      if (!robotExtension(path)) continue;
      if (const std::optional<std::string> why = unusableEntry(path)) {
        skipped.push_back(path.string() + ": " + *why);
        continue;
      }
      found.push_back(path.string());
    }
    if (ec) throw Failure{name + ": cannot read the folder"};
    std::sort(skipped.begin(), skipped.end());
    for (const std::string& s : skipped) std::cerr << "kelvors-arena: warning: " << s << ", left out\n";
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

// The temporary files of the outputs, removed when the run is stopped
// (Ctrl-C, a kill): kept as plain strings a signal handler may read.
constexpr int MaxOutputs = 3;
std::array<std::array<char, 4096>, MaxOutputs> pendingOutputs{};
volatile std::sig_atomic_t pendingCount = 0;

extern "C" void removePendingOutputs(int signal) {
  for (int i = 0; i < pendingCount; ++i) {
    if (pendingOutputs[static_cast<std::size_t>(i)][0] != '\0')
      ::unlink(pendingOutputs[static_cast<std::size_t>(i)].data());
  }
  // Ended here and now, every thread with it: re-raising the signal could
  // be held up by a thread in the middle of a battle.
  ::_exit(128 + signal);
}

// An output named on the command line, opened before the first battle so
// that a run is never fought for a file that cannot be written.
OutputFile openOutput(const std::string& path) {
  std::string error;
  std::optional<OutputFile> out = OutputFile::open(path, error);
  if (!out) throw Failure{error};
  const std::string temporary = out->temporary().string();
  if (!temporary.empty() && pendingCount < MaxOutputs && temporary.size() < pendingOutputs[0].size()) {
    auto& slot = pendingOutputs[static_cast<std::size_t>(pendingCount)];
    std::copy(temporary.begin(), temporary.end(), slot.begin());
    slot[temporary.size()] = '\0';
    pendingCount = pendingCount + 1;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, removePendingOutputs);
  }
  return std::move(*out);
}

void finishOutput(OutputFile& out, std::string_view text, std::string_view what) {
  if (!out.write(text) || !out.commit())
    throw Failure{out.path().string() + ": writing the " + std::string(what) + " failed"};
}

// The league's table or JSON, and its report into `html` when asked for.
int showLeague(const Request& request, const match::LeagueResult& result, std::optional<OutputFile>& html) {
  if (html) finishOutput(*html, match::leagueReportHtml(result), "report");
  std::cout << (request.json ? match::formatLeagueJson(result) : match::formatLeagueTable(result));
  std::cout.flush();
  return std::cout ? 0 : 1;
}

int runLeague(const Request& request) {
  if (request.shards > 1 && !request.json) throw Failure{"--shard prints its part as JSON: give --json too"};
  if (request.shards > 1 && !request.htmlPath.empty()) throw Failure{"--html is for the whole league, not a shard"};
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
  std::optional<OutputFile> html;
  if (!request.htmlPath.empty()) html = openOutput(request.htmlPath);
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
  options.arrivalSeeds = request.arrivalSeeds;
  options.shard = request.shard;
  options.shards = request.shards;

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
  if (options.shards > 1) {
    std::cout << match::formatLeagueShardJson(result);
    std::cout.flush();
    return std::cout ? 0 : 1;
  }
  return showLeague(request, result, html);
}

// The league rated from the parts its shards printed.
int runMerge(const Request& request) {
  if (request.league || request.battlesGiven || !request.logPath.empty() || !request.recordPath.empty() ||
      request.shards > 1 ||
      std::find(request.leagueOnly.begin(), request.leagueOnly.end(), "--groups") != request.leagueOnly.end()) {
    throw Failure{"--merge takes the league's settings from its parts: give only --json, --html and --jobs"};
  }
  if (request.names.empty()) throw Failure{"--merge needs the parts to merge"};
  std::optional<OutputFile> html;
  if (!request.htmlPath.empty()) html = openOutput(request.htmlPath);
  std::vector<std::ifstream> files(request.names.size());
  std::vector<std::istream*> parts;
  for (std::size_t i = 0; i < request.names.size(); ++i) {
    // A part is a file a shard wrote; a pipe could keep the merge waiting.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(request.names[i], ec)) throw Failure{request.names[i] + ": not a file"};
    files[i].open(request.names[i], std::ios::binary);
    if (!files[i]) throw Failure{request.names[i] + ": cannot be read"};
    parts.push_back(&files[i]);
  }
  std::string error;
  std::optional<match::LeagueResult> result =
      match::mergeLeagueShards(parts, request.names, request.options.jobs, error);
  if (!result) throw Failure{error};
  return showLeague(request, *result, html);
}

// The replay of the run: the robots' bytes as they were read for the
// battles, the settings and each battle's seed and result.
std::string replayText(const std::vector<NamedRobot>& named, const match::ArenaOptions& options,
                       const match::ArenaResult& result) {
  Replay replay;
  replay.seed = options.seed;
  replay.maxTurns = options.maxTurns;
  replay.barriers = options.barriers;
  for (const NamedRobot& robot : named) replay.robots.push_back({robot.name, robot.kind, false, robot.bytes, 0, 0});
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
  return formatReplay(replay);
}

int runBattles(const Request& request) {
  match::ArenaOptions options = request.options;
  if (request.names.empty()) throw Failure{"no robot given (see --help)"};
  if (request.names.size() > static_cast<std::size_t>(RosterSize)) throw Failure{"at most five robots can fight"};

  // Each robot read once: the replay keeps the bytes that fought, even if
  // a file changes while the battles run.
  std::vector<NamedRobot> named;
  std::vector<Robot> robots;
  for (const std::string& name : request.names) {
    std::string error;
    std::optional<NamedRobot> read = readNamedRobot(name, error);
    if (!read) throw Failure{error};
    std::optional<Robot> robot = robotFromBytes(read->kind, read->bytes, read->name, error);
    if (!robot) throw Failure{name + ": " + error};
    robots.push_back(std::move(*robot));
    named.push_back(std::move(*read));
  }

  std::optional<OutputFile> logFile;
  std::optional<OutputFileBuffer> logBuffer;
  std::optional<std::ostream> logStream;
  if (!request.logPath.empty()) {
    logFile = openOutput(request.logPath);
    logBuffer.emplace(*logFile);
    logStream.emplace(&*logBuffer);
    options.log = true;
  }
  std::optional<OutputFile> recordFile;
  if (!request.recordPath.empty()) recordFile = openOutput(request.recordPath);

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
  const match::ArenaResult result = match::runArena(robots, options, options.log ? &*logStream : nullptr,
                                                    progress ? std::function<void(int)>(counted) : nullptr);
  if (progress) std::cerr << progress->finish() << std::flush;
  if (logFile) {
    logStream->flush();
    if (!*logStream || !logFile->commit()) throw Failure{request.logPath + ": writing the log failed"};
  }
  if (recordFile) finishOutput(*recordFile, replayText(named, options, result), "replay");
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
  if (request.merge) return runMerge(request);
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
  } catch (const std::bad_alloc&) {
    std::cerr << "kelvors-arena: out of memory\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "kelvors-arena: " << error.what() << "\n";
    return 1;
  }
}
