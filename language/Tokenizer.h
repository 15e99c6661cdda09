// Cutting a program line into the tokens the executor reads.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/GameState.h"

namespace kelvors {

constexpr char capitalLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Walks the tokens of `line` in the order the game cuts them and calls
// visit(number, begin, end) for each, number counting from 1 and [begin, end)
// the token's characters in the line. Every token is reported whole, also
// past the fifth and past 20 characters; what the game keeps of it is the
// caller's business. A word starts with "-", ".", "/", a digit or a letter
// and runs to the next blank or relation; blanks only separate; "<>" is one
// token; every other character that cannot start a word is a token of its
// own.
template <typename Visit>
constexpr void walkTokens(std::string_view line, Visit&& visit) {
  auto wordStart = [](char c) {
    return c == '-' || c == '.' || c == '/' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
  };
  auto relation = [](char c) { return c == '<' || c == '=' || c == '>'; };
  const std::size_t length = line.size();
  std::size_t pos = 0;
  std::size_t n = 1;
  while (pos < length) {
    char c = capitalLetter(line[pos]);
    if (wordStart(c)) {
      const std::size_t begin = pos;
      for (;;) {
        ++pos;
        if (pos >= length) {
          visit(n, begin, pos);
          return;
        }
        c = capitalLetter(line[pos]);
        if (c == ' ' || relation(c)) {
          visit(n, begin, pos);
          ++n;
          break;
        }
      }
    }
    if (c == ' ') {
      while (pos < length && line[pos] == ' ') ++pos;
    } else if (c == '<' && pos + 1 < length && line[pos + 1] == '>') {
      visit(n, pos, pos + 2);
      ++n;
      pos += 2;
    } else {
      visit(n, pos, pos + 1);
      ++n;
      ++pos;
    }
  }
}

// Replaces the token set with the tokens of `line` (at most five, each at
// most 20 characters, in capitals) and resets the five operand values.
void tokenizeLine(GameState& state, std::string_view line);

}  // namespace kelvors
