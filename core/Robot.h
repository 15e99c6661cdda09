// The robot record, its program memory and the roster of five slots.
// Slots are indexed 0..4 in the code and shown as 1..5 to the player.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kelvors {

inline constexpr int RosterSize = 5;
inline constexpr int ProgramLines = 100;
inline constexpr std::size_t NameMax = 8;
inline constexpr std::size_t PasswordMax = 255;
inline constexpr std::size_t LineMax = 40;
inline constexpr int ReturnStackSize = 10;

// Program lines are numbered 1..100; index 0 is unused so that line n is
// program[n].
using Program = std::array<std::string, ProgramLines + 1>;

struct Robot {
  std::uint8_t inUse = 0;
  std::uint8_t alive = 0;
  std::string name = "None";
  std::array<std::uint8_t, ReturnStackSize + 1> returnStack{};  // entries 1..10
  std::string password;
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  std::uint8_t aim = 0;
  std::uint8_t line = 1;
  std::uint8_t placing = 0;
  std::uint8_t returnDepth = 0;
  std::int16_t firepower = 0;
  std::int16_t credits = 0;
  std::int16_t armor = 0;
  std::int16_t maxEnergy = 0;
  std::int16_t maxMemory = 0;
  std::int16_t creamSupply = 0;
  std::int16_t rocketSupply = 0;
  std::int16_t maxCream = 0;
  std::int16_t maxRockets = 0;
  std::int16_t stallTurns = 0;
  std::int16_t rocketRange = 0;
  std::int16_t energy = 0;
  std::int16_t winnings = 0;
  std::int16_t lastKey = 0;
  Program program{};
};

using Roster = std::array<Robot, RosterSize>;

// The record's fields as copyAllButTexts knows them: a field added to the
// record and not here makes the two differ in size.
struct RobotFieldsCopied {
  std::uint8_t inUse, alive;
  std::string name;
  std::array<std::uint8_t, ReturnStackSize + 1> returnStack;
  std::string password;
  std::uint8_t x, y, aim, line, placing, returnDepth;
  std::int16_t firepower, credits, armor, maxEnergy, maxMemory, creamSupply, rocketSupply, maxCream, maxRockets,
      stallTurns, rocketRange, energy, winnings, lastKey;
  Program program;
};

// Sets `to` to `from` but for the texts (name, password, program), which
// `to` holds already: a battle changes none of them, so a robot that
// fights again needs only the rest set back, and its program stays as it
// was decoded.
inline void copyAllButTexts(Robot& to, const Robot& from) {
  static_assert(sizeof(Robot) == sizeof(RobotFieldsCopied), "a new field of the robot record is copied here too");
  to.inUse = from.inUse;
  to.alive = from.alive;
  to.returnStack = from.returnStack;
  to.x = from.x;
  to.y = from.y;
  to.aim = from.aim;
  to.line = from.line;
  to.placing = from.placing;
  to.returnDepth = from.returnDepth;
  to.firepower = from.firepower;
  to.credits = from.credits;
  to.armor = from.armor;
  to.maxEnergy = from.maxEnergy;
  to.maxMemory = from.maxMemory;
  to.creamSupply = from.creamSupply;
  to.rocketSupply = from.rocketSupply;
  to.maxCream = from.maxCream;
  to.maxRockets = from.maxRockets;
  to.stallTurns = from.stallTurns;
  to.rocketRange = from.rocketRange;
  to.energy = from.energy;
  to.winnings = from.winnings;
  to.lastKey = from.lastKey;
}

// Keeps the first `max` characters, as the fixed-length texts of the game do.
inline std::string clipText(std::string text, std::size_t max) {
  if (text.size() > max) text.resize(max);
  return text;
}

// 16-bit wrap-around as the robot numbers have it.
inline std::int16_t wrap16(long long v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF)); }

}  // namespace kelvors
