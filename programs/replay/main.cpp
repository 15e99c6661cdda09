// kelvors-replay: a battle recorded by kelvors-arena --record or by the game
// (KELVORS_RECORD) fought again, shown on the game's battle page under the
// player's control, or its state after a turn printed as JSON.
#include <charconv>
#include <filesystem>
#include <iostream>
#include <memory>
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
    "Usage: kelvors-replay FILE [--battle K] [--at TURN --json]\n"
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

int run(int argc, char** argv) {
  std::optional<std::string> file;
  int battle = 1;
  std::optional<std::uint32_t> at;
  bool json = false;
  bool check = false;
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
      battle = static_cast<int>(count(arg, value(), 100000000));
    } else if (arg == "--at") {
      at = static_cast<std::uint32_t>(count(arg, value(), 4294967295ul));
    } else if (arg == "--json") {
      json = true;
    } else if (arg == "--check") {
      check = true;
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
      const match::Timeline timeline(game, *loaded, k, 1000000);
      const ReplayBattle& recorded = loaded->replay.battles[static_cast<std::size_t>(k - 1)];
      const ReplayBattle fought = timeline.result();
      const bool agrees = fought.end == recorded.end && fought.winnerSlot == recorded.winnerSlot &&
                          fought.turns == recorded.turns &&
                          (recorded.finals.empty() || fought.finals == recorded.finals);
      std::cout << describe(fought) << (agrees ? "" : " (recorded: " + describe(recorded) + ")") << "\n";
      same = same && agrees;
    }
    return same ? 0 : 1;
  }

  if (json || at) {
    if (!json || !at) throw Failure{"--at and --json go together"};
    auto state = std::make_unique<GameState>();
    match::HeadlessMachine machine;
    Game game{*state, machine.io};
    match::Timeline timeline(game, *loaded, battle);
    timeline.seekTurn(*at);
    std::cout << match::stateJson(*state, timeline, battle);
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
  } catch (const std::exception& error) {
    std::cerr << "kelvors-replay: " << error.what() << "\n";
    return 1;
  }
}
