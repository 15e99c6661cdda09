// Replays come from other players and from servers: any bytes must be read
// without harm; an accepted replay writes out and reads back as the same
// replay, and its first battle lays out and fights its first turns.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "files/ReplayFile.h"
#include "fuzz/FuzzCheck.h"
#include "match/HeadlessMachine.h"
#include "match/Timeline.h"

using namespace kelvors;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<Replay> replay = parseReplay(text, error);
  if (!replay) {
    FUZZ_CHECK(!error.empty());
    // A message quotes at most the start of what it refused.
    FUZZ_CHECK(error.size() < 200);
    return 0;
  }
  FUZZ_CHECK(!replay->robots.empty());
  FUZZ_CHECK(replay->robots.size() <= static_cast<std::size_t>(RosterSize));
  FUZZ_CHECK(replay->maxTurns <= ReplayMaxTurns);
  for (const ReplayRobot& r : replay->robots) FUZZ_CHECK(!r.empty || r.bytes.empty());
  for (const ReplayBattle& b : replay->battles) FUZZ_CHECK(b.turns <= ReplayMaxTurns);

  // What the writer writes, the reader reads back the same.
  const std::string written = formatReplay(*replay);
  const std::optional<Replay> back = parseReplay(written, error);
  FUZZ_CHECK(back.has_value());
  FUZZ_CHECK(*back == *replay);
  FUZZ_CHECK(formatReplay(*back) == written);

  // Its robots as the viewer makes them, and a few turns of its first
  // battle: the layout and the turn take whatever the replay holds.
  const std::optional<match::LoadedReplay> loaded = match::loadReplayText(text, error);
  if (!loaded || loaded->replay.battles.empty()) return 0;
  auto state = std::make_unique<GameState>();
  match::HeadlessMachine machine;
  Game game{*state, machine.io};
  const StepPosition at = match::fightTo(game, *loaded, 1, 20);
  FUZZ_CHECK(at.turns <= 20);
  return 0;
}
