// The hill's rule for a robot: it loads as the game loads it, its parts
// cost no more than the credits a new robot has (on the hill winnings buy
// nothing, so every robot starts level), and the program checker finds no
// error in it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Robot.h"
#include "files/RobotCheck.h"
#include "files/RobotLocate.h"

namespace kelvors::hill {

struct RuleVerdict {
  std::optional<Robot> robot;  // when the rule lets it in
  std::string error;           // why not, in a sentence
  // Every finding, errors and warnings, at the lines of the text sent.
  std::vector<LocatedFinding> findings;
};

// Why `name` cannot be a robot's name on the hill, or nothing: the game's
// name rule, and printable ASCII only, since names go into URLs, JSON and
// pages.
std::string hillNameProblem(std::string_view name);

RuleVerdict checkForHill(RobotFileKind kind, std::string_view bytes, std::string_view name);

}  // namespace kelvors::hill
