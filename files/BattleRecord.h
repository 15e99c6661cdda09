// Keeping a battle fought in the game as a replay file (KELVORS_RECORD):
// the robots, settings and random generator as the battle starts, the keys
// read between turns, and how it ended. kelvors-replay fights it again.
#pragma once

#include <cstdint>
#include <string>

#include "battle/Battle.h"
#include "core/GameState.h"
#include "files/ReplayFile.h"

namespace kelvors {

// Each battle replaces the one kept before: the viewer opens one battle a
// file, and the robots may change in the factory between battles.
class BattleRecord final : public BattleListener {
 public:
  // Before anything of the battle is placed.
  void battleStarts(const GameState& state) override;
  // A key read at the end of the current turn.
  void keyRead(const GameState& state) override;
  // The battle is over: its replay goes to the settings' recordFile.
  void battleEnded(Game& g) override;
  // The replay of the battle as it stands.
  std::string finish(const GameState& state);

 private:
  Replay replay_;
};

}  // namespace kelvors
