// What an operand token stands for: a number, a robot variable, a constant
// or a sensor reading of the robot's surroundings and supplies.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/GameState.h"

namespace kelvors {

// The value of `token` (in capitals) for the robot in `slot` (0..4).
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

}  // namespace kelvors
