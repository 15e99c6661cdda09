// Robots for tests, written as what they are rather than field by field:
//
//     const Robot tank = buildRobot({.inUse = 1, .name = "TANK", .armor = 20,
//                                    .maxMemory = 3, .program = {"MOVE", "FIRE", "TURN 1"}});
//
// Only the fields named are set; the rest stay as a new record has them
// (or as the record given to fillRobot has them). The fields come in this
// order, which designated initialisers keep: in use and alive, the name and
// password, the numbers in the order of a robot file, the battle's
// position, aim, line and energy, then the program. Numbers are plain ints
// here and must fit the record's fields. The same description makes a
// robot file's data (robotFile).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Robot.h"
#include "files/RobotFile.h"

namespace kelvors::testing {

struct RobotSpec {
  std::optional<int> inUse = std::nullopt;
  std::optional<int> alive = std::nullopt;
  std::optional<std::string> name = std::nullopt;
  std::optional<std::string> password = std::nullopt;
  std::optional<int> credits = std::nullopt;
  std::optional<int> armor = std::nullopt;
  std::optional<int> firepower = std::nullopt;
  std::optional<int> maxCream = std::nullopt;
  std::optional<int> maxEnergy = std::nullopt;
  std::optional<int> maxMemory = std::nullopt;
  std::optional<int> maxRockets = std::nullopt;
  std::optional<int> rocketRange = std::nullopt;
  std::optional<int> winnings = std::nullopt;
  std::optional<int> x = std::nullopt;
  std::optional<int> y = std::nullopt;
  std::optional<int> aim = std::nullopt;
  std::optional<int> line = std::nullopt;
  std::optional<int> energy = std::nullopt;
  // Program lines 1, 2, ... in order; other lines are left as they are.
  std::vector<std::string> program = {};
  // Lines by number, for a program with gaps: {{4, "FIRE"}, {9, "MOVE"}}.
  std::vector<std::pair<int, std::string>> lines = {};
};

namespace robot_builder {

template <class Field>
void set(Field& field, const std::optional<int>& value, const char* name) {
  if (!value) return;
  if (*value < std::numeric_limits<Field>::min() || *value > std::numeric_limits<Field>::max()) {
    ADD_FAILURE() << "a test robot's " << name << " of " << *value << " does not fit the record";
  }
  field = static_cast<Field>(*value);
}

}  // namespace robot_builder

// Sets the fields `spec` names on `r`.
inline void fillRobot(Robot& r, const RobotSpec& spec) {
  using robot_builder::set;
  set(r.inUse, spec.inUse, "inUse");
  set(r.alive, spec.alive, "alive");
  if (spec.name) r.name = *spec.name;
  if (spec.password) r.password = *spec.password;
  set(r.credits, spec.credits, "credits");
  set(r.armor, spec.armor, "armor");
  set(r.firepower, spec.firepower, "firepower");
  set(r.maxCream, spec.maxCream, "maxCream");
  set(r.maxEnergy, spec.maxEnergy, "maxEnergy");
  set(r.maxMemory, spec.maxMemory, "maxMemory");
  set(r.maxRockets, spec.maxRockets, "maxRockets");
  set(r.rocketRange, spec.rocketRange, "rocketRange");
  set(r.winnings, spec.winnings, "winnings");
  set(r.x, spec.x, "x");
  set(r.y, spec.y, "y");
  set(r.aim, spec.aim, "aim");
  set(r.line, spec.line, "line");
  set(r.energy, spec.energy, "energy");
  if (spec.program.size() > static_cast<std::size_t>(ProgramLines)) {
    ADD_FAILURE() << "a test robot's program of " << spec.program.size() << " lines";
  }
  for (std::size_t i = 0; i < spec.program.size() && i < static_cast<std::size_t>(ProgramLines); ++i) {
    r.program[i + 1] = spec.program[i];
  }
  for (const auto& [number, text] : spec.lines) {
    if (number < 1 || number > ProgramLines) {
      ADD_FAILURE() << "a test robot's line " << number;
      continue;
    }
    r.program[static_cast<std::size_t>(number)] = text;
  }
}

inline Robot buildRobot(const RobotSpec& spec) {
  Robot r;
  fillRobot(r, spec);
  return r;
}

// A robot file's data: the password, the numbers and the program, up to the
// last line the spec gives (a file may hold more lines than the game
// reads). The rest of the spec is no part of a file.
inline RobotFileData robotFile(const RobotSpec& spec) {
  using robot_builder::set;
  RobotFileData d;
  if (spec.password) d.password = *spec.password;
  set(d.credits, spec.credits, "credits");
  set(d.armor, spec.armor, "armor");
  set(d.firepower, spec.firepower, "firepower");
  set(d.maxCream, spec.maxCream, "maxCream");
  set(d.maxEnergy, spec.maxEnergy, "maxEnergy");
  set(d.maxMemory, spec.maxMemory, "maxMemory");
  set(d.maxRockets, spec.maxRockets, "maxRockets");
  set(d.rocketRange, spec.rocketRange, "rocketRange");
  set(d.winnings, spec.winnings, "winnings");
  d.program = spec.program;
  for (const auto& [number, text] : spec.lines) {
    if (number < 1) {
      ADD_FAILURE() << "a test robot's line " << number;
      continue;
    }
    if (d.program.size() < static_cast<std::size_t>(number)) d.program.resize(static_cast<std::size_t>(number));
    d.program[static_cast<std::size_t>(number) - 1] = text;
  }
  return d;
}

}  // namespace kelvors::testing
