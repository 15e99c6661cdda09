#include "files/BattleRecord.h"

#include "platform/HostFiles.h"
#include "platform/Platform.h"

namespace kelvors {

void BattleRecord::battleStarts(const GameState& state) {
  replay_ = Replay{};
  replay_.fromGame = true;
  replay_.barriers = state.settings.maxBarriers;
  replay_.soundOn = state.settings.soundOn;
  for (const Robot& robot : state.roster) replay_.robots.push_back(replayRobotOf(robot));
  ReplayBattle battle;
  battle.rng = state.rng.state();
  replay_.battles.push_back(std::move(battle));
}

void BattleRecord::keyRead(const GameState& state) {
  replay_.battles.back().keys.push_back({state.battle.turnCounter, state.battle.firstKey, state.battle.secondKey});
}

std::string BattleRecord::finish(const GameState& state) {
  ReplayBattle& battle = replay_.battles.back();
  battle.end = BattleEnd::Stopped;
  // Slots count from 1 here, so index 2 is kept as 3 and 0 means no winner.
  battle.winnerSlot = state.battle.winnerCheck == 2 ? state.battle.winnerSlot + 1 : 0;
  battle.turns = state.battle.turnCounter;
  for (std::size_t slot = 0; slot < RosterSize; ++slot) {
    const Robot& r = state.roster[slot];
    if (r.inUse != 0) battle.finals.push_back({static_cast<int>(slot) + 1, r.alive != 0, r.energy, r.x, r.y});
  }
  // A battle stopped at turn 0 still gets a limit of 1.
  replay_.maxTurns = battle.turns == 0 ? 1 : battle.turns;
  return formatReplay(replay_);
}

void BattleRecord::battleEnded(Game& g) {
  const std::string& path = g.state.settings.recordFile;
  // A battle longer than a replay may hold would be a file nothing reads.
  if (g.state.battle.turnCounter > ReplayMaxTurns) {
    g.io.out.write("Kelvors: the battle is too long to be kept in " + path + "\n");
    return;
  }
  std::string error;
  if (!writeOutputFile(path, finish(g.state), error))
    g.io.out.write("Kelvors: the battle could not be kept in " + path + "\n");
}

}  // namespace kelvors
