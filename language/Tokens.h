// The token set of the line being executed and the robot variables.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/Robot.h"

namespace kelvors {

inline constexpr std::size_t TokenMax = 20;
inline constexpr int VariableCount = 27;  // 0 is the message buffer "@", 1..26 are A..Z

struct TokenSet {
  std::array<std::string, 6> text{};    // tokens 1..5 at [1..5]
  std::array<std::int16_t, 6> value{};  // operand values 1..5 at [1..5]
};

using RobotVariables = std::array<std::array<std::int16_t, VariableCount>, RosterSize>;

}  // namespace kelvors
