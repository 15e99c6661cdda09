// A recorded battle fought again, held as a timeline that can be stood on
// at any robot line: the battle is run once from its start, copies of it are
// kept every few turns, and any moment is reached by going back to the
// nearest earlier copy and running forward from there.
#pragma once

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
std::optional<LoadedReplay> loadReplayFile(const std::string& path, std::string& error);

// Battle `battle` (1-based) laid out on `g` as the arena or the game began
// it, ready for its first turn.
void setUpBattle(Game& g, const LoadedReplay& loaded, int battle);
BattleRules battleRules(const Replay& replay, int battle);

struct BattleEvent {
  enum class Kind : std::uint8_t { Hit, Death };
  std::uint64_t line = 0;  // the moment after the step in which it happened
  int slot = 0;
  Kind kind = Kind::Hit;
};

// The screen that goes with a copy of the battle, when there is one.
struct ScreenKeeper {
  std::function<std::vector<std::uint8_t>()> capture;
  std::function<void(const std::vector<std::uint8_t>&)> restore;
};

class Timeline {
 public:
  // Sets the battle up on `g` and runs it through once. A copy is kept at
  // the start and after every `every` turns.
  Timeline(Game& g, const LoadedReplay& loaded, int battle, std::uint32_t every = 16, ScreenKeeper screen = {});

  std::uint64_t position() const { return stepper_.position().lines; }
  std::uint64_t totalLines() const { return history_.size(); }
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

  const std::vector<LineRun>& history() const { return history_; }
  const std::vector<BattleEvent>& events() const { return events_; }
  const BattleStepper& stepper() const { return stepper_; }

  // How the battle ended when run through, as a replay file records it.
  ReplayBattle result() const { return result_; }

 private:
  struct Copy {
    BattleMoment moment;
    std::vector<std::uint8_t> screen;
  };
  void keepCopy();
  void restoreCopy(const Copy& copy);

  Game& g_;
  BattleStepper stepper_;
  ScreenKeeper screen_;
  std::vector<Copy> copies_;  // in line order
  std::vector<LineRun> history_;
  std::vector<std::uint64_t> turnEnds_;  // turnEnds_[t]: lines run when turn t is complete
  std::vector<BattleEvent> events_;
  ReplayBattle result_;
};

}  // namespace kelvors::match
