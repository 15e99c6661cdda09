// Cutting a program line into the tokens the executor reads.
#pragma once

#include <string_view>

#include "core/GameState.h"

namespace kelvors {

// Replaces the token set with the tokens of `line` (at most five, each at
// most 20 characters, in capitals) and resets the five operand values.
void tokenizeLine(GameState& state, std::string_view line);

// The same into any token set, starting from `initial`.
void tokenizeInto(TokenSet& set, const TokenSet& initial, std::string_view line);

}  // namespace kelvors
