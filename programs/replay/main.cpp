// kelvors-replay: a battle recorded by kelvors-arena --record or by the game
// (KELVORS_RECORD) fought again, shown on the game's battle page under the
// player's control, or its state after a turn printed as JSON.
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "battle/ImageSetLoader.h"
#include "match/ArenaRun.h"
#include "match/StateJson.h"
#include "match/Timeline.h"
#include "platform/DirectoryFileSystem.h"
#include "platform/Host.h"
#include "platform/InstallFolders.h"
#include "ui/ReplayViewer.h"

namespace {

using namespace kelvors;

constexpr std::string_view Usage =
    "Usage: kelvors-replay FILE [--battle K] [--at TURN --json | --damage]\n"
    "\n"
    "Shows a recorded battle on the game's battle page, paused at its start.\n"
    "FILE is a replay written by kelvors-arena --record or by the game with\n"
    "KELVORS_RECORD set.\n"
    "\n"
    "Keys: Space run or pause; Right/Left one robot line forward/back;\n"
    "Down/Up a turn; PgDn/PgUp ten turns; Home/End the start and the end;\n"
    "+/- faster and slower; N/P the next and the previous hit or death;\n"
    "Tab the robots' minds; 1..5 the robot shown there; Esc or Q to leave.\n"
    "\n"
    "Options:\n"
    "  --battle K   the battle to show (default 1)\n"
    "  --at TURN    with --json: print the state after that turn and leave\n"
    "  --json       print the state as one line of JSON, without a window\n"
    "  --check      fight every battle again, compare with the recorded results\n"
    "  --damage     print every hit of the battle and what each robot dealt and\n"
    "               took, by rockets and by ramming, and leave\n"
    "  --help       show this text\n";

struct Failure {
  std::string message;
};

unsigned long count(std::string_view option, std::string_view text, unsigned long max) {
  unsigned long value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size() || value > max) {
    throw Failure{"option " + std::string(option) + ": \"" + std::string(text) + "\" is not a whole number from 0 to " +
                  std::to_string(max)};
  }
  return value;
}

std::string describe(const ReplayBattle& b) {
  std::string out = "battle " + std::to_string(b.number) + ": ";
  switch (b.end) {
    case BattleEnd::Winner:
      out += "won by slot " + std::to_string(b.winnerSlot);
      break;
    case BattleEnd::Draw:
      out += "draw";
      break;
    case BattleEnd::Stopped:
      out += "stopped, winner slot " + std::to_string(b.winnerSlot);
      break;
  }
  return out + " after " + std::to_string(b.turns) + " turns";
}

// Every hit with its turn, then the breakdown per robot.
void printDamage(std::ostream& out, const match::LoadedReplay& loaded, const match::Timeline& timeline) {
  auto name = [&](int slot) {
    return static_cast<std::size_t>(slot) < loaded.robots.size() ? loaded.robots[static_cast<std::size_t>(slot)].name
                                                                 : std::string("?");
  };
  char line[160];
  for (const match::HitEvent& e : timeline.hits()) {
    std::snprintf(line, sizeof line, "turn %u: %s %s %s, %d damage\n",
                  static_cast<unsigned>(timeline.turnOfLine(e.line - 1)), name(e.hit.attacker).c_str(),
                  e.hit.cause == HitCause::Rocket ? "shot" : "rammed", name(e.hit.victim).c_str(), e.hit.damage);
    out << line;
  }
  const auto tallies = match::damageTallies(timeline.hits(), timeline.totalLines());
  std::snprintf(line, sizeof line, "\n%-4s %-8s %6s %8s %8s %6s %8s %8s\n", "Slot", "Robot", "Dealt", "rockets",
                "ramming", "Taken", "rockets", "ramming");
  out << line;
  for (std::size_t slot = 0; slot < loaded.robots.size() && slot < tallies.size(); ++slot) {
    const match::DamageTally& d = tallies[slot];
    std::snprintf(line, sizeof line, "%-4zu %-8s %6d %8d %8d %6d %8d %8d\n", slot + 1, loaded.robots[slot].name.c_str(),
                  d.dealt(), d.dealtByRockets, d.dealtByRamming, d.taken(), d.takenFromRockets, d.takenFromRamming);
    out << line;
  }
}

int run(int argc, char** argv) {
  std::optional<std::string> file;
  int battle = 1;
  std::optional<std::uint32_t> at;
  bool json = false;
  bool check = false;
  bool damage = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw Failure{"option " + arg + " needs a value"};
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      std::cout << Usage;
      return 0;
    } else if (arg == "--battle") {
      battle = static_cast<int>(count(arg, value(), ReplayMaxBattles));
    } else if (arg == "--at") {
      at = static_cast<std::uint32_t>(count(arg, value(), ReplayMaxTurns));
    } else if (arg == "--json") {
      json = true;
    } else if (arg == "--check") {
      check = true;
    } else if (arg == "--damage") {
      damage = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw Failure{"unknown option " + arg + " (see --help)"};
    } else if (file) {
      throw Failure{"only one replay file can be shown"};
    } else {
      file = arg;
    }
  }
  if (!file) throw Failure{"no replay file given (see --help)"};
  std::string error;
  const std::optional<match::LoadedReplay> loaded = match::loadReplayFile(*file, error);
  if (!loaded) throw Failure{error};
  const int battles = static_cast<int>(loaded->replay.battles.size());
  if (battle < 1 || battle > battles) {
    throw Failure{"the replay holds " + std::to_string(battles) + " battle" + (battles == 1 ? "" : "s") +
                  "; there is no battle " + std::to_string(battle)};
  }

  if (check) {
    auto state = std::make_unique<GameState>();
    match::HeadlessMachine machine;
    Game game{*state, machine.io};
    bool same = true;
    for (int k = 1; k <= battles; ++k) {
      match::fightTo(game, *loaded, k, std::nullopt);
      const ReplayBattle& recorded = loaded->replay.battles[static_cast<std::size_t>(k - 1)];
      const ReplayBattle fought = match::foughtResult(*state, *loaded, k);
      const bool agrees = fought.end == recorded.end && fought.winnerSlot == recorded.winnerSlot &&
                          fought.turns == recorded.turns &&
                          (recorded.finals.empty() || fought.finals == recorded.finals);
      std::cout << describe(fought) << (agrees ? "" : " (recorded: " + describe(recorded) + ")") << "\n";
      same = same && agrees;
    }
    return same ? 0 : 1;
  }

  if (damage) {
    auto state = std::make_unique<GameState>();
    match::HeadlessMachine machine;
    Game game{*state, machine.io};
    const match::Timeline timeline(game, *loaded, battle, 1000000);
    printDamage(std::cout, *loaded, timeline);
    std::cout.flush();
    return std::cout ? 0 : 1;
  }

  if (json || at) {
    if (!json || !at) throw Failure{"--at and --json go together"};
    auto state = std::make_unique<GameState>();
    match::HeadlessMachine machine;
    Game game{*state, machine.io};
    // Straight to the turn: nothing of the battle is kept on the way.
    const StepPosition position = match::fightTo(game, *loaded, battle, *at);
    std::cout << match::stateJson(*state, position, battle);
    std::cout.flush();
    return std::cout ? 0 : 1;
  }

  std::unique_ptr<Host> host = createHost();
  Platform& io = host->platform();
  if (!io.video.graphicsAvailable()) throw Failure{"no graphics screen to show the battle on"};
  auto state = std::make_unique<GameState>();
  // The picture file of the current folder, else that of the installed game.
  ImageLoadResult pictures = loadImageSet(io.files, state->images);
  if (pictures == ImageLoadResult::Missing) {
    if (const std::optional<std::filesystem::path> data = installedDataFolder()) {
      pictures = loadImageSet(DirectoryFileSystem(*data), state->images);
    }
  }
  if (pictures != ImageLoadResult::Ok) throw Failure{"no usable picture file kelvors.img"};
  runViewer(io, *state, *loaded, battle);
  host->exitProgram(0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const Failure& failure) {
    std::cerr << "kelvors-replay: " << failure.message << "\n";
    return 1;
  } catch (const std::bad_alloc&) {
    std::cerr << "kelvors-replay: out of memory\n";
    return 1;
  } catch (const std::exception& error) {
    std::cerr << "kelvors-replay: " << error.what() << "\n";
    return 1;
  }
}
