// Every program-wide store of the game in one place: roster, settings and
// flags, the arena and rockets, robot variables, the token set, the image
// set and the random generator. It lives for the whole run and is passed by
// reference, together with the platform, to everything that needs it.
#pragma once

#include <cstdint>
#include <string>

#include "core/Arena.h"
#include "core/DecodedProgram.h"
#include "core/Hits.h"
#include "core/ImageSet.h"
#include "core/Random.h"
#include "core/Robot.h"
#include "core/Settings.h"
#include "core/Tokens.h"

namespace kelvors {

struct Platform;

struct BattleState {
  std::uint32_t turnCounter = 0;
  std::uint8_t winnerCheck = 1;
  std::uint8_t winnerSlot = 0;
  // The last key read in the battle; the second is an extended key's scan
  // code and keeps its value while plain keys are read.
  std::uint8_t firstKey = 0;
  std::uint8_t secondKey = 0;
  // The battle clock: its start in hundredths of a second since midnight and
  // the elapsed-time text last shown.
  std::int32_t clockStart = 0;
  std::string clockText;
};

struct GameState {
  // Every member starts as its own initializer says. Written out rather
  // than defaulted, so that making a state (make_unique<GameState>() too)
  // does not first clear the whole block, some 180 KB, for nothing.
  GameState() {}  // NOLINT(modernize-use-equals-default)

  Settings settings;
  Flags flags;
  Roster roster;
  Arena arena;
  RobotVariables variables{};
  TokenSet tokens;
  TokenSet initialTokens;
  DecodedPrograms decoded;
  ImageSet images;
  BattleState battle;
  Random rng;
  // Told of every hit while set (not owned).
  HitWatcher* hits = nullptr;
};

// What game code is handed: the state and the machine.
struct Game {
  GameState& state;
  Platform& io;
};

}  // namespace kelvors
