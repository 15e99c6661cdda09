// A whole battle on screen: start, turns with their keys, trace and
// dialogs, and the end.
#pragma once

#include "core/GameState.h"

namespace kelvors {

// Runs while state.flags.battleRunning stays set; returns with the screen in
// graphics mode and the roster updated.
//
// A listener, when given, keeps what happens (the game's KELVORS_RECORD):
// it hears of the battle before anything is placed, of every key read
// between turns, and of its end while the screen still shows it.
class BattleListener {
 public:
  virtual ~BattleListener() = default;
  virtual void battleStarts(const GameState& state) = 0;
  virtual void keyRead(const GameState& state) = 0;
  virtual void battleEnded(Game& g) = 0;
};
void runBattle(Game& g, BattleListener* listener = nullptr);

// What the key read at the end of a turn (state.battle's firstKey and
// secondKey) does to the battle itself: the pace, sound and trace, and
// every robot's lastKey. The dialogs and the statistics view it may open
// change nothing a robot sees, so a replay applies just this.
void applyBattleKey(GameState& s);

}  // namespace kelvors
