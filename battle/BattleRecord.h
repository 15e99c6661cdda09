// Keeping a battle fought in the game as a replay file (KELVORS_RECORD):
// the robots, settings and random generator as the battle starts, the keys
// read between turns, and how it ended. kelvors-replay fights it again.
#pragma once

#include <cstdint>
#include <string>

#include "core/GameState.h"
#include "files/ReplayFile.h"

namespace kelvors {

class BattleRecord {
 public:
  // Before anything of the battle is placed.
  explicit BattleRecord(const GameState& state);
  // A key read at the end of the current turn.
  void keyRead(const GameState& state);
  // The battle is over; the replay of it.
  std::string finish(const GameState& state);

 private:
  Replay replay_;
};

}  // namespace kelvors
