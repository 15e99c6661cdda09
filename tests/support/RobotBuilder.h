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

struct RobotFields {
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

// Sets the fields named in `fields` on `r`.
inline void fillRobot(Robot& r, const RobotFields& fields) {
  using robot_builder::set;
  set(r.inUse, fields.inUse, "inUse");
  set(r.alive, fields.alive, "alive");
  if (fields.name) r.name = *fields.name;
  if (fields.password) r.password = *fields.password;
  set(r.credits, fields.credits, "credits");
  set(r.armor, fields.armor, "armor");
  set(r.firepower, fields.firepower, "firepower");
  set(r.maxCream, fields.maxCream, "maxCream");
  set(r.maxEnergy, fields.maxEnergy, "maxEnergy");
  set(r.maxMemory, fields.maxMemory, "maxMemory");
  set(r.maxRockets, fields.maxRockets, "maxRockets");
  set(r.rocketRange, fields.rocketRange, "rocketRange");
  set(r.winnings, fields.winnings, "winnings");
  set(r.x, fields.x, "x");
  set(r.y, fields.y, "y");
  set(r.aim, fields.aim, "aim");
  set(r.line, fields.line, "line");
  set(r.energy, fields.energy, "energy");
  if (fields.program.size() > static_cast<std::size_t>(ProgramLines)) {
    ADD_FAILURE() << "a test robot's program of " << fields.program.size() << " lines";
  }
  for (std::size_t i = 0; i < fields.program.size() && i < static_cast<std::size_t>(ProgramLines); ++i) {
    r.program[i + 1] = fields.program[i];
  }
  for (const auto& [number, text] : fields.lines) {
    if (number < 1 || number > ProgramLines) {
      ADD_FAILURE() << "a test robot's line " << number;
      continue;
    }
    r.program[static_cast<std::size_t>(number)] = text;
  }
}

inline Robot buildRobot(const RobotFields& fields) {
  Robot r;
  fillRobot(r, fields);
  return r;
}

// A robot file's data: the password, the numbers and the program, up to the
// last line given (a file may hold more lines than the game reads). The
// other fields are no part of a file.
inline RobotFileData robotFile(const RobotFields& fields) {
  using robot_builder::set;
  RobotFileData d;
  if (fields.password) d.password = *fields.password;
  set(d.credits, fields.credits, "credits");
  set(d.armor, fields.armor, "armor");
  set(d.firepower, fields.firepower, "firepower");
  set(d.maxCream, fields.maxCream, "maxCream");
  set(d.maxEnergy, fields.maxEnergy, "maxEnergy");
  set(d.maxMemory, fields.maxMemory, "maxMemory");
  set(d.maxRockets, fields.maxRockets, "maxRockets");
  set(d.rocketRange, fields.rocketRange, "rocketRange");
  set(d.winnings, fields.winnings, "winnings");
  d.program = fields.program;
  for (const auto& [number, text] : fields.lines) {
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
