// The replay file: everything needed to fight recorded battles again
// exactly, and no frames. Battles are deterministic from the robots, the
// settings and the random generator's state at each battle's start, so the
// file holds those and each battle's result as a check.
//
// A text file, one item a line, fields separated by single blanks:
//
//   KELVORS REPLAY 1
//   origin arena|game
//   seed S                 the run's seed (the arena's --seed)
//   max-turns T            turns after which an undecided arena battle is a draw
//   barriers B             barriers tried per battle
//   sound on|off           the sound setting at each battle's start (BEEP draws
//                          random numbers only with sound on)
//   robot SLOT KIND AIM LASTKEY NAME BYTES
//                          KIND "file" (a robot file), "source" (a robot
//                          source text) or "empty" (a slot without a robot,
//                          whose name SEND still sees; BYTES "-"); AIM the way it faces at the start;
//                          LASTKEY its lastKey; NAME with every byte outside
//                          '!'..'~' and '%' written as %XX; BYTES the file's
//                          bytes in hexadecimal
//   battle K RNG END SLOT TURNS
//                          the generator's state before the arena is laid
//                          out; END "winner", "draw" or "stopped" (a game
//                          battle that the player ended); SLOT the winner
//                          (1..5, 0 for none); TURNS the turns played
//   final K SLOT ALIVE ENERGY X Y
//                          game battles only: how each robot ended, a finer
//                          check than the winner (ALIVE 1 or 0)
//   key K TURN FIRST SECOND
//                          game battles only: a key the player pressed, read
//                          at the end of that turn (FIRST 0 for an extended
//                          key, SECOND its scan code)
//
// Lines that start with '#' and blank lines are skipped.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/Stepper.h"
#include "core/Robot.h"
#include "files/RobotLocate.h"

namespace kelvors {

inline constexpr std::string_view ReplayHeader = "KELVORS REPLAY 1";

// The longest battle a replay holds, and the arena fights: a million turns
// is two hundred times the arena's default and half a day of a battle on
// the game's screen, and a battle that long still seeks in well under a
// second. The bound keeps what a replay's turns cost in memory (a turn's
// end kept for seeking, the player's keys) within tens of megabytes.
inline constexpr std::uint32_t ReplayMaxTurns = 1000000;
// The most battles one replay holds, and one arena run fights: each costs
// the arena about a hundred bytes while the run lasts, and a replay line.
inline constexpr int ReplayMaxBattles = 1000000;
// The largest replay file read: five robot sources as large as a source
// may be, written in hexadecimal, and a full run's battle lines.
inline constexpr std::size_t ReplayFileLimit = 64u * 1024 * 1024;

struct ReplayRobot {
  std::string name;
  RobotFileKind kind = RobotFileKind::Source;
  bool empty = false;  // a slot without a robot
  std::string bytes;
  std::uint8_t aim = 0;
  std::int16_t lastKey = 0;
  bool operator==(const ReplayRobot&) const = default;
};

enum class BattleEnd : std::uint8_t { Winner, Draw, Stopped };

// How one robot ended a battle.
struct RobotEnd {
  int slot = 1;  // 1..5
  bool alive = false;
  std::int16_t energy = 0;
  int x = 0;
  int y = 0;
  bool operator==(const RobotEnd&) const = default;
};

struct ReplayBattle {
  int number = 1;  // 1-based
  std::uint32_t rng = 0;
  BattleEnd end = BattleEnd::Draw;
  int winnerSlot = 0;  // 1..5, 0 for none
  std::uint32_t turns = 0;
  std::vector<BattleKey> keys;
  std::vector<RobotEnd> finals;
  bool operator==(const ReplayBattle&) const = default;
};

struct Replay {
  bool fromGame = false;
  std::uint32_t seed = 0;
  std::uint32_t maxTurns = 5000;
  int barriers = 20;
  bool soundOn = true;
  std::vector<ReplayRobot> robots;  // slots 1.. in order
  std::vector<ReplayBattle> battles;
  bool operator==(const Replay&) const = default;
};

std::string formatReplay(const Replay& replay);
// On failure gives nothing and an error that names the line.
std::optional<Replay> parseReplay(std::string_view text, std::string& error);

// The record a replay's robot starts its battles with: its file or source
// read as the game reads it, its name, aim and lastKey. On failure gives
// nothing and an error naming the robot.
std::optional<Robot> replayRobotRecord(const ReplayRobot& robot, std::string& error);

// A robot of the roster as a replay keeps it: the bytes of the robot file
// it would be saved as, its name, aim and lastKey.
ReplayRobot replayRobotOf(const Robot& robot);

}  // namespace kelvors
