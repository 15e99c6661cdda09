// A battle run one robot line at a time, by the same rules as the turn, so
// that a replay can stop between any two lines, copy the whole battle and
// go back to any earlier moment by starting again from a copy.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/GameState.h"

namespace kelvors {

// A key the player pressed in the game's battle, read at the end of `turn`.
struct BattleKey {
  std::uint32_t turn = 0;
  std::uint8_t first = 0;
  std::uint8_t second = 0;
  bool operator==(const BattleKey&) const = default;
};

// How a battle ends.
struct BattleRules {
  // The arena's way: the battle is over as soon as a winner is announced,
  // and is a draw after `maxTurns`. The game's way: it runs exactly
  // `maxTurns` turns, as many as the player let it run, winner or not.
  bool stopAtWinner = true;
  std::uint32_t maxTurns = 5000;
  // The keys of a battle fought in the game, in turn order.
  std::vector<BattleKey> keys;
};

// Where the stepper stands, kept with every copy of the battle.
struct StepPosition {
  std::uint64_t lines = 0;    // robot lines run so far
  std::uint32_t turns = 0;    // turns complete (robots and rockets)
  bool inTurn = false;        // some robots of a started turn still to run
  std::uint8_t nextSlot = 0;  // the slot looked at next within the turn
  bool over = false;
  std::size_t nextKey = 0;
  bool operator==(const StepPosition&) const = default;
};

// Everything a battle changes, so that a copy brings it back exactly. The
// programs are decoded once per battle and never change while it runs, so
// they are not part of it.
struct BattleMoment {
  Roster roster;
  Arena arena;
  RobotVariables variables{};
  TokenSet tokens;
  BattleState battle;
  Flags flags;
  Settings settings;
  std::uint32_t rng = 0;
  StepPosition position;
};

// One line a step ran.
struct LineRun {
  int slot = -1;
  int line = 0;  // the line the robot stood on
  bool stalled = false;
  bool turnEnded = false;  // the step ended the turn (the rockets flew)
};

class BattleStepper {
 public:
  // Takes over a battle laid out and ready for its first turn (robots and
  // barriers placed, status pass done, beginTurns called).
  BattleStepper(Game& g, BattleRules rules);

  bool over() const { return position_.over; }
  const StepPosition& position() const { return position_; }
  const BattleRules& rules() const { return rules_; }

  // One robot line, with its turn's start before it when it is the first
  // line of a turn, and the rockets' flight and the keys after it when it is
  // the last. Nothing when the battle is over.
  std::optional<LineRun> step();
  // Lines up to the end of the turn under way, or of the next one.
  void finishTurn();

  BattleMoment save() const;
  void restore(const BattleMoment& moment);

  // The slot the next step runs, or -1 when it is over.
  int nextSlot() const;

 private:
  void announceWinner();
  void endTurn();
  void checkEnd();

  Game& g_;
  BattleRules rules_;
  StepPosition position_;
};

}  // namespace kelvors
