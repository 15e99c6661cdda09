// Cutting a program line into the tokens the executor reads.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/GameState.h"

namespace kelvors {

constexpr char capitalLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Walks the tokens of `line` in the order the game cuts them, numbering
// them from 1, and tells `visitor`:
//   visitor.word(n)                   at the start of a word, giving a sink
//                                     that is handed each of its characters
//                                     in capitals;
//   visitor.endWord(n, begin, end)    at its end;
//   visitor.symbol(n, begin, end)     for a token that is no word;
// where [begin, end) are the token's characters in the line. Every token is
// reported whole, also past the fifth and past 20 characters; what the game
// keeps of it is the visitor's business. A word starts with "-", ".", "/", a
// digit or a letter and runs to the next blank or relation; blanks only
// separate; "<>" is one token; every other character that cannot start a
// word is a token of its own.
template <typename Visitor>
constexpr void walkTokens(std::string_view line, Visitor&& visitor) {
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
      auto sink = visitor.word(n);
      for (;;) {
        sink(c);
        ++pos;
        if (pos >= length) {
          visitor.endWord(n, begin, pos);
          return;
        }
        c = capitalLetter(line[pos]);
        if (c == ' ' || relation(c)) {
          visitor.endWord(n, begin, pos);
          ++n;
          break;
        }
      }
    }
    if (c == ' ') {
      while (pos < length && line[pos] == ' ') ++pos;
    } else if (c == '<' && pos + 1 < length && line[pos + 1] == '>') {
      visitor.symbol(n, pos, pos + 2);
      ++n;
      pos += 2;
    } else {
      visitor.symbol(n, pos, pos + 1);
      ++n;
      ++pos;
    }
  }
}

// Replaces the token set with the tokens of `line` (at most five, each at
// most 20 characters, in capitals) and resets the five operand values.
void tokenizeLine(GameState& state, std::string_view line);

// The same into any token set, starting from `initial`.
void tokenizeInto(TokenSet& set, const TokenSet& initial, std::string_view line);

}  // namespace kelvors
