#include "battle/Stepper.h"

#include "battle/Actions.h"
#include "battle/Battle.h"
#include "battle/Turn.h"
#include "language/DecodedRun.h"
#include "language/Decoder.h"
#include "language/Executor.h"
#include "platform/Keyboard.h"
#include "platform/Platform.h"

namespace kelvors {

namespace {

// What a key read at the end of a turn does to the battle itself; the
// dialogs and the statistics view it may open change nothing a robot sees.
void applyKey(GameState& s, const BattleKey& k) {
  BattleState& b = s.battle;
  b.firstKey = k.first;
  if (k.first == 0) b.secondKey = k.second;
  applyBattleKey(s);
}

}  // namespace

BattleStepper::BattleStepper(Game& g, BattleRules rules) : g_(g), rules_(std::move(rules)) { checkEnd(); }

int BattleStepper::nextSlot() const {
  if (position_.over) return -1;
  for (int slot = position_.inTurn ? position_.nextSlot : 0; slot < RosterSize; ++slot) {
    if (g_.state.roster[static_cast<std::size_t>(slot)].alive != 0) return slot;
  }
  return -1;
}

void BattleStepper::announceWinner() {
  kelvors::announceWinner(g_.state, [this](int) { return rules_.stopAtWinner; });
}

// Between turns: has the battle come to its end? In the arena a pending
// winner ends it at once, at the start of the next turn.
void BattleStepper::checkEnd() {
  GameState& s = g_.state;
  if (s.arena.aliveCount == 0) {
    position_.over = true;
  } else if (rules_.stopAtWinner) {
    if (winnerPending(s)) {
      s.battle.turnCounter += 1;
      announceWinner();
      position_.over = true;
    } else if (s.battle.turnCounter >= rules_.maxTurns) {
      position_.over = true;
    }
  } else if (s.battle.turnCounter >= rules_.maxTurns) {
    position_.over = true;
  }
}

void BattleStepper::endTurn() {
  GameState& s = g_.state;
  moveRockets(g_);
  g_.io.speaker.noSound();
  while (position_.nextKey < rules_.keys.size() && rules_.keys[position_.nextKey].turn <= s.battle.turnCounter) {
    if (rules_.keys[position_.nextKey].turn == s.battle.turnCounter) applyKey(s, rules_.keys[position_.nextKey]);
    ++position_.nextKey;
  }
  position_.inTurn = false;
  position_.nextSlot = 0;
  position_.turns += 1;
  checkEnd();
}

std::optional<LineRun> BattleStepper::step() {
  if (position_.over) return std::nullopt;
  GameState& s = g_.state;
  if (!position_.inTurn) {
    s.battle.turnCounter += 1;
    if (winnerPending(s)) announceWinner();
    position_.inTurn = true;
    position_.nextSlot = 0;
  }
  LineRun run;
  const int slot = nextSlot();
  if (slot >= 0) {
    // The decoded line exactly as the turn runs it for a listener that
    // follows lines: the token set holds the line's tokens, or those of the
    // last line a block scan read.
    Robot& robot = s.roster[static_cast<std::size_t>(slot)];
    run.slot = slot;
    run.line = robot.line;
    run.stalled = robot.stallTurns > 0;
    g_.io.speaker.noSound();
    runDecodedRobotLine<TokenUpkeep::Whole>(g_, s, slot);
    position_.nextSlot = static_cast<std::uint8_t>(slot + 1);
    position_.lines += 1;
  }
  if (nextSlot() < 0) {
    endTurn();
    run.turnEnded = true;
  }
  return run;
}

void BattleStepper::finishTurn() {
  while (std::optional<LineRun> run = step()) {
    if (run->turnEnded) return;
  }
}

BattleMoment BattleStepper::save() const {
  const GameState& s = g_.state;
  return BattleMoment{s.roster, s.arena,    s.variables,   s.tokens, s.battle,
                      s.flags,  s.settings, s.rng.state(), position_};
}

void BattleStepper::restore(const BattleMoment& moment) {
  GameState& s = g_.state;
  s.roster = moment.roster;
  s.arena = moment.arena;
  s.variables = moment.variables;
  s.tokens = moment.tokens;
  s.battle = moment.battle;
  s.flags = moment.flags;
  s.settings = moment.settings;
  s.rng.seed(moment.rng);
  position_ = moment.position;
}

}  // namespace kelvors
