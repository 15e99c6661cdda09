#include "match/Timeline.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "battle/Turn.h"
#include "platform/HostFiles.h"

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
  const std::optional<std::string> text = readHostFile(path, ReplayFileLimit, error);
  if (!text) return std::nullopt;
  std::optional<LoadedReplay> loaded = loadReplayText(*text, error);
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

std::array<DamageTally, RosterSize> damageTallies(const std::vector<HitEvent>& hits, std::uint64_t upTo) {
  std::array<DamageTally, RosterSize> tallies{};
  for (const HitEvent& e : hits) {
    if (e.line > upTo) break;
    const Hit& h = e.hit;
    if (h.attacker < 0 || h.attacker >= RosterSize || h.victim < 0 || h.victim >= RosterSize) continue;
    DamageTally& by = tallies[static_cast<std::size_t>(h.attacker)];
    DamageTally& to = tallies[static_cast<std::size_t>(h.victim)];
    if (h.cause == HitCause::Rocket) {
      by.dealtByRockets += h.damage;
      to.takenFromRockets += h.damage;
    } else {
      by.dealtByRamming += h.damage;
      to.takenFromRamming += h.damage;
    }
  }
  return tallies;
}

namespace {

// The hits of one step, kept until the step is done and its line known.
class HitCollector final : public HitWatcher {
 public:
  void hit(const Hit& h) override { pending.push_back(h); }
  std::vector<Hit> pending;
};

Game& prepared(Game& g, const LoadedReplay& loaded, int battle) {
  setUpBattle(g, loaded, battle);
  return g;
}

}  // namespace

ReplayBattle foughtResult(const GameState& s, const LoadedReplay& loaded, int battle) {
  ReplayBattle result;
  const ReplayBattle& recorded = loaded.replay.battles[static_cast<std::size_t>(battle - 1)];
  result.number = battle;
  result.rng = recorded.rng;
  if (loaded.replay.fromGame) {
    result.keys = recorded.keys;
    for (std::size_t slot = 0; slot < RosterSize; ++slot) {
      const Robot& r = s.roster[slot];
      if (r.inUse != 0) result.finals.push_back({static_cast<int>(slot) + 1, r.alive != 0, r.energy, r.x, r.y});
    }
    result.end = BattleEnd::Stopped;
    result.winnerSlot = s.battle.winnerCheck == 2 ? s.battle.winnerSlot + 1 : 0;
    result.turns = s.battle.turnCounter;
  } else if (!s.flags.battleRunning) {
    result.end = BattleEnd::Winner;
    result.winnerSlot = s.battle.winnerSlot + 1;
    result.turns = s.battle.turnCounter - 1;
  } else {
    result.end = BattleEnd::Draw;
    result.turns = s.battle.turnCounter;
  }
  return result;
}

StepPosition fightTo(Game& g, const LoadedReplay& loaded, int battle, std::optional<std::uint32_t> turn) {
  BattleStepper stepper(prepared(g, loaded, battle), battleRules(loaded.replay, battle));
  while (!stepper.over() && (!turn || stepper.position().turns < *turn)) stepper.step();
  return stepper.position();
}

Timeline::Timeline(Game& g, const LoadedReplay& loaded, int battle, std::uint32_t every, ScreenKeeper screen)
    : stepper_(prepared(g, loaded, battle), battleRules(loaded.replay, battle)),
      screen_(std::move(screen)),
      every_(std::max<std::uint32_t>(every, 1)) {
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
  HitCollector collector;
  g.state.hits = &collector;
  while (std::optional<LineRun> run = advance()) {
    for (const Hit& h : collector.pending) {
      if (hits_.size() < MaxHits) hits_.push_back({position(), h});
    }
    collector.pending.clear();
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
      if ((turnEnds_.size() - 1) % every_ == 0) keepCopy();
    }
  }
  // Seeking runs lines again: their hits are known already.
  g.state.hits = nullptr;
  totalLines_ = position();
  result_ = foughtResult(g.state, loaded, battle);
}

std::optional<LineRun> Timeline::advance() {
  const std::uint32_t turn = stepper_.position().turns + 1;
  const std::uint64_t before = position();
  std::optional<LineRun> run = stepper_.step();
  if (run && position() != before && run->slot >= 0 && run->slot < RosterSize) {
    const auto slot = static_cast<std::size_t>(run->slot);
    auto& kept = recent_[slot];
    std::uint8_t& count = recentCount_[slot];
    if (count == RecentRuns) {
      std::move(kept.begin() + 1, kept.end(), kept.begin());
      --count;
    }
    kept[count++] = {turn, *run};
    last_ = run;
  }
  return run;
}

std::vector<RecentRun> Timeline::recent(int slot) const {
  if (slot < 0 || slot >= RosterSize) return {};
  const auto& kept = recent_[static_cast<std::size_t>(slot)];
  return {kept.begin(), kept.begin() + recentCount_[static_cast<std::size_t>(slot)]};
}

void Timeline::keepCopy() {
  // Too many: every other copy goes, and from now on copies come half as
  // often, so the ones left stand evenly every_ turns apart.
  if (copies_.size() >= MaxCopies) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < copies_.size(); i += 2, ++kept) {
      if (kept != i) copies_[kept] = std::move(copies_[i]);
    }
    copies_.resize(kept);
    every_ *= 2;
    if ((turnEnds_.size() - 1) % every_ != 0) return;
  }
  Copy copy{stepper_.save(), {}, recent_, recentCount_, last_};
  if (screen_.capture) copy.screen = screen_.capture();
  copies_.push_back(std::move(copy));
}

void Timeline::restoreCopy(const Copy& copy) {
  stepper_.restore(copy.moment);
  recent_ = copy.recent;
  recentCount_ = copy.recentCount;
  last_ = copy.last;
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
  while (position() < line && advance()) {
  }
}

void Timeline::seekTurn(std::uint32_t turn) { seekLine(turnEnd(turn)); }

}  // namespace kelvors::match
