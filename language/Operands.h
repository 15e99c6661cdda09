// What an operand token stands for: a number, a robot variable, a constant
// or a sensor reading of the robot's surroundings and supplies.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/DecodedProgram.h"
#include "core/GameState.h"

namespace kelvors {

// The value of `token` (in capitals) for the robot in `slot` (0..4), read
// from the token itself as the line runs.
// GETBUFFER clears the message buffer, GETKEY clears the robot's lastKey and
// RANDOM draws from the program's generator.
std::int16_t operandValue(Game& g, std::string_view token, int slot);

// A number token: an optional "-" and one or more digits with a magnitude
// below 2^31. Operands take its low 16 bits.
std::optional<std::int32_t> numberLiteral(std::string_view token);

// True when `token` (in capitals) is one of the keywords: a sensor, a
// constant or a compass direction.
bool isKeyword(std::string_view token);

// The variable a token names by its first character: "@" is 0 (the message
// buffer), "A".."Z" are 1..26; anything else names none.
std::optional<int> variableIndex(std::string_view token);

// What `token` (in capitals) stands for, found once before the battle.
DecodedOperand decodeOperand(std::string_view token);

// The value of a decoded operand for `r`, whose variables are `variables`,
// at this moment, with the side effects operandValue has. A sensor reads
// the arena's cells itself; only the operands that need the surroundings
// look at them.
inline std::int16_t readOperand(GameState& s, const DecodedOperand& operand, Robot& r, std::int16_t* variables) {
  switch (operand.kind) {
    case OperandKind::Constant:
      return operand.value;
    case OperandKind::Variable:
      return variables[static_cast<std::size_t>(operand.value)];
    case OperandKind::Neighbour:
      return s.arena.neighbour(r.x, r.y, (r.aim + operand.value) & 7);
    case OperandKind::Count:
      return static_cast<std::int16_t>(s.arena.countAround(r.x, r.y, static_cast<std::uint8_t>(operand.value)));
    case OperandKind::Random:
      return static_cast<std::int16_t>(s.rng.random(8));
    case OperandKind::GetAim:
      return r.aim;
    case OperandKind::CreamSupply:
      return r.creamSupply;
    case OperandKind::RocketSupply:
      return r.rocketSupply;
    case OperandKind::Alive:
      return s.arena.aliveCount;
    case OperandKind::GetX:
      return r.x;
    case OperandKind::GetY:
      return r.y;
    case OperandKind::GetBuffer: {
      const std::int16_t value = variables[0];
      variables[0] = 0;
      return value;
    }
    case OperandKind::GetKey: {
      const std::int16_t value = r.lastKey;
      r.lastKey = 0;
      return value;
    }
  }
  return 0;
}

// The same for the robot in `slot`.
inline std::int16_t readOperand(GameState& s, const DecodedOperand& operand, int slot) {
  const auto index = static_cast<std::size_t>(slot);
  return readOperand(s, operand, s.roster[index], s.variables[index].data());
}

}  // namespace kelvors
