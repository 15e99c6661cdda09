#include "match/Timeline.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <sstream>

#include "battle/Turn.h"

namespace kelvors::match {

std::optional<LoadedReplay> loadReplayText(std::string_view text, std::string& error) {
  std::optional<Replay> replay = parseReplay(text, error);
  if (!replay) return std::nullopt;
  LoadedReplay loaded;
  for (const ReplayRobot& r : replay->robots) {
    std::optional<Robot> record = replayRobotRecord(r, error);
    if (!record) return std::nullopt;
    loaded.robots.push_back(std::move(*record));
  }
  loaded.replay = std::move(*replay);
  return loaded;
}

std::optional<LoadedReplay> loadReplayFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return std::nullopt;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::optional<LoadedReplay> loaded = loadReplayText(text, error);
  if (!loaded) error = path + ": " + error;
  return loaded;
}

void setUpBattle(Game& g, const LoadedReplay& loaded, int battle) {
  // As the arena starts every battle: the robots as loaded, and the
  // generator as it stood when the arena was laid out.
  GameState& state = g.state;
  const Replay& replay = loaded.replay;
  for (int slot = 0; slot < RosterSize; ++slot) {
    Robot& r = state.roster[static_cast<std::size_t>(slot)];
    r = static_cast<std::size_t>(slot) < loaded.robots.size() ? loaded.robots[static_cast<std::size_t>(slot)] : Robot{};
  }
  state.settings.maxBarriers = static_cast<std::uint8_t>(replay.barriers);
  state.settings.traceOn = false;
  state.settings.soundOn = replay.soundOn;
  state.flags.battleRunning = true;
  state.rng.seed(replay.battles[static_cast<std::size_t>(battle - 1)].rng);
  layOutBattle(g);
  statusPass(g);
  beginTurns(state);
}

BattleRules battleRules(const Replay& replay, int battle) {
  const ReplayBattle& b = replay.battles[static_cast<std::size_t>(battle - 1)];
  BattleRules rules;
  if (replay.fromGame) {
    rules.stopAtWinner = false;
    rules.maxTurns = b.turns;
    rules.keys = b.keys;
  } else {
    rules.maxTurns = replay.maxTurns;
  }
  return rules;
}

namespace {

Game& prepared(Game& g, const LoadedReplay& loaded, int battle) {
  setUpBattle(g, loaded, battle);
  return g;
}

}  // namespace

Timeline::Timeline(Game& g, const LoadedReplay& loaded, int battle, std::uint32_t every, ScreenKeeper screen)
    : g_(g), stepper_(prepared(g, loaded, battle), battleRules(loaded.replay, battle)), screen_(std::move(screen)) {
  every = std::max<std::uint32_t>(every, 1);
  turnEnds_.push_back(0);
  keepCopy();
  std::array<std::int16_t, RosterSize> energy{};
  std::array<std::uint8_t, RosterSize> alive{};
  auto look = [&] {
    for (std::size_t slot = 0; slot < RosterSize; ++slot) {
      energy[slot] = g.state.roster[slot].energy;
      alive[slot] = g.state.roster[slot].alive;
    }
  };
  look();
  while (std::optional<LineRun> run = stepper_.step()) {
    history_.push_back(*run);
    for (std::size_t slot = 0; slot < RosterSize; ++slot) {
      const Robot& r = g.state.roster[slot];
      if (alive[slot] != 0 && r.alive == 0) {
        events_.push_back({position(), static_cast<int>(slot), BattleEvent::Kind::Death});
      } else if (r.energy < energy[slot]) {
        events_.push_back({position(), static_cast<int>(slot), BattleEvent::Kind::Hit});
      }
    }
    look();
    if (run->turnEnded) {
      turnEnds_.push_back(position());
      if ((turnEnds_.size() - 1) % every == 0) keepCopy();
    }
  }

  const GameState& s = g.state;
  result_.number = battle;
  result_.rng = loaded.replay.battles[static_cast<std::size_t>(battle - 1)].rng;
  result_.keys = stepper_.rules().keys;
  if (loaded.replay.fromGame) {
    for (std::size_t slot = 0; slot < RosterSize; ++slot) {
      const Robot& r = s.roster[slot];
      if (r.inUse != 0) result_.finals.push_back({static_cast<int>(slot) + 1, r.alive != 0, r.energy, r.x, r.y});
    }
    result_.end = BattleEnd::Stopped;
    result_.winnerSlot = s.battle.winnerCheck == 2 ? s.battle.winnerSlot + 1 : 0;
    result_.turns = s.battle.turnCounter;
  } else if (!s.flags.battleRunning) {
    result_.end = BattleEnd::Winner;
    result_.winnerSlot = s.battle.winnerSlot + 1;
    result_.turns = s.battle.turnCounter - 1;
  } else {
    result_.end = BattleEnd::Draw;
    result_.turns = s.battle.turnCounter;
  }
}

void Timeline::keepCopy() {
  Copy copy{stepper_.save(), {}};
  if (screen_.capture) copy.screen = screen_.capture();
  copies_.push_back(std::move(copy));
}

void Timeline::restoreCopy(const Copy& copy) {
  stepper_.restore(copy.moment);
  if (screen_.restore) screen_.restore(copy.screen);
}

std::uint32_t Timeline::turnOfPosition() const {
  const std::uint64_t at = position();
  // The first turn whose end lies beyond the position is the one under way.
  const auto it = std::upper_bound(turnEnds_.begin(), turnEnds_.end(), at);
  if (it == turnEnds_.end()) return totalTurns();
  return static_cast<std::uint32_t>(it - turnEnds_.begin());
}

std::uint32_t Timeline::turnOfLine(std::uint64_t index) const {
  return static_cast<std::uint32_t>(std::upper_bound(turnEnds_.begin(), turnEnds_.end(), index) - turnEnds_.begin());
}

std::uint64_t Timeline::turnEnd(std::uint32_t turn) const {
  return turnEnds_[std::min<std::size_t>(turn, turnEnds_.size() - 1)];
}

void Timeline::seekLine(std::uint64_t line) {
  line = std::min<std::uint64_t>(line, totalLines());
  if (line == position()) return;
  // Forward from where it stands when no copy lies between; else from the
  // nearest copy at or before the line.
  auto it = std::upper_bound(copies_.begin(), copies_.end(), line,
                             [](std::uint64_t l, const Copy& c) { return l < c.moment.position.lines; });
  const Copy& nearest = *std::prev(it);
  if (line < position() || nearest.moment.position.lines > position()) restoreCopy(nearest);
  while (position() < line) stepper_.step();
}

void Timeline::seekTurn(std::uint32_t turn) { seekLine(turnEnd(turn)); }

}  // namespace kelvors::match
