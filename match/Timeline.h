// A recorded battle fought again, held as a timeline that can be stood on
// at any robot line: the battle is run once from its start, copies of it are
// kept every few turns, and any moment is reached by going back to the
// nearest earlier copy and running forward from there. What it keeps does
// not grow with the battle's length but by a turn's end a turn: the copies
// are thinned out as the battle goes on, never more than MaxCopies, and of
// the lines run only each robot's last few are kept.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/Stepper.h"
#include "core/GameState.h"
#include "files/ReplayFile.h"

namespace kelvors::match {

// A replay file read, with the records its robots start from.
struct LoadedReplay {
  Replay replay;
  std::vector<Robot> robots;
};
std::optional<LoadedReplay> loadReplayText(std::string_view text, std::string& error);
// Reads at most ReplayFileLimit bytes; a pipe within the bounded wait.
std::optional<LoadedReplay> loadReplayFile(const std::string& path, std::string& error);

// Battle `battle` (1-based) laid out on `g` as the arena or the game began
// it, ready for its first turn.
void setUpBattle(Game& g, const LoadedReplay& loaded, int battle);
BattleRules battleRules(const Replay& replay, int battle);

// How the battle stepped on `g` ended, as a replay file records it.
ReplayBattle foughtResult(const GameState& state, const LoadedReplay& loaded, int battle);

// The battle fought again on `g` from its start to the end of turn `turn`
// (or to its end), keeping nothing on the way: a moment's state, or with
// no turn the whole battle for its result, in memory that does not grow
// with the battle. Gives where it stands.
StepPosition fightTo(Game& g, const LoadedReplay& loaded, int battle, std::optional<std::uint32_t> turn);

struct BattleEvent {
  enum class Kind : std::uint8_t { Hit, Death };
  std::uint64_t line = 0;  // the moment after the step in which it happened
  int slot = 0;
  Kind kind = Kind::Hit;
};

// A robot hit by another: who, by whom, with what, how hard.
struct HitEvent {
  std::uint64_t line = 0;  // the moment after the step in which it happened
  Hit hit;
};

// What each robot dealt and took, by rockets and by ramming.
struct DamageTally {
  int dealtByRockets = 0;
  int dealtByRamming = 0;
  int takenFromRockets = 0;
  int takenFromRamming = 0;
  int dealt() const { return dealtByRockets + dealtByRamming; }
  int taken() const { return takenFromRockets + takenFromRamming; }
};
// The tallies of every slot from the hits up to (and with) line `upTo`.
std::array<DamageTally, RosterSize> damageTallies(const std::vector<HitEvent>& hits, std::uint64_t upTo);

// The screen that goes with a copy of the battle, when there is one.
struct ScreenKeeper {
  std::function<std::vector<std::uint8_t>()> capture;
  std::function<void(const std::vector<std::uint8_t>&)> restore;
};

// A line run, with the turn it ran in.
struct RecentRun {
  std::uint32_t turn = 0;
  LineRun run;
};

class Timeline {
 public:
  // The most copies kept; past them every other one is dropped and copies
  // are kept half as often.
  static constexpr std::size_t MaxCopies = 512;
  // The lines of each robot kept, its last ones before the position.
  static constexpr std::size_t RecentRuns = 8;
  // The most hits kept: far more than robots with energy to lose can take,
  // short of a battle of bumps that cost nothing.
  static constexpr std::size_t MaxHits = 1'000'000;

  // Sets the battle up on `g` and runs it through once. A copy is kept at
  // the start and after every `every` turns, until there are too many.
  Timeline(Game& g, const LoadedReplay& loaded, int battle, std::uint32_t every = 16, ScreenKeeper screen = {});

  std::uint64_t position() const { return stepper_.position().lines; }
  std::uint64_t totalLines() const { return totalLines_; }
  std::uint32_t totalTurns() const { return static_cast<std::uint32_t>(turnEnds_.size() - 1); }
  // The turn the next line belongs to (1-based), or the last turn at the end.
  std::uint32_t turnOfPosition() const;

  void seekLine(std::uint64_t line);
  // The moment after `turn` (0: the start), clamped to the battle's end.
  void seekTurn(std::uint32_t turn);
  // The turn in which the line of history index `index` ran (1-based).
  std::uint32_t turnOfLine(std::uint64_t index) const;
  // The line count at which turn `turn` is complete.
  std::uint64_t turnEnd(std::uint32_t turn) const;

  // The lines the robot in `slot` ran last before the position, at most
  // RecentRuns, the latest last.
  std::vector<RecentRun> recent(int slot) const;
  // The line that ran last before the position, when one did.
  std::optional<LineRun> lastRun() const { return last_; }
  // How many copies are kept now, and every how many turns.
  std::size_t copies() const { return copies_.size(); }
  std::uint32_t copyEvery() const { return every_; }
  const std::vector<BattleEvent>& events() const { return events_; }
  // Every hit of the battle (the first MaxHits), in order.
  const std::vector<HitEvent>& hits() const { return hits_; }
  const BattleStepper& stepper() const { return stepper_; }

  // How the battle ended when run through, as a replay file records it.
  ReplayBattle result() const { return result_; }

 private:
  // The last lines of each robot, oldest first.
  using Recent = std::array<std::array<RecentRun, RecentRuns>, RosterSize>;
  struct Copy {
    BattleMoment moment;
    std::vector<std::uint8_t> screen;
    Recent recent{};
    std::array<std::uint8_t, RosterSize> recentCount{};
    std::optional<LineRun> last;
  };
  void keepCopy();
  void restoreCopy(const Copy& copy);
  // One line forward, keeping the robot's recent lines.
  std::optional<LineRun> advance();

  BattleStepper stepper_;
  ScreenKeeper screen_;
  std::uint32_t every_ = 16;
  std::vector<Copy> copies_;  // in line order
  Recent recent_{};
  std::array<std::uint8_t, RosterSize> recentCount_{};
  std::optional<LineRun> last_;
  std::uint64_t totalLines_ = 0;
  std::vector<std::uint64_t> turnEnds_;  // turnEnds_[t]: lines run when turn t is complete
  std::vector<BattleEvent> events_;
  std::vector<HitEvent> hits_;
  ReplayBattle result_;
};

}  // namespace kelvors::match
