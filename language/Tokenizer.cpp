#include "language/Tokenizer.h"

namespace kelvors {

namespace {

constexpr char capital(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

constexpr bool isWordStart(char c) {
  return c == '-' || c == '.' || c == '/' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z');
}

constexpr bool isRelation(char c) { return c == '<' || c == '=' || c == '>'; }

}  // namespace

void tokenizeLine(GameState& state, std::string_view line) { tokenizeInto(state.tokens, state.initialTokens, line); }

void tokenizeInto(TokenSet& set, const TokenSet& initial, std::string_view line) {
  set = initial;

  // A line may hold more tokens than the set has places; those past the
  // fifth are read and dropped.
  auto token = [&set](std::size_t n) -> Token* { return n <= 5 ? &set.text[n] : nullptr; };

  const std::size_t length = line.size();
  std::size_t pos = 0;
  std::size_t n = 1;
  while (pos < length) {
    char c = capital(line[pos]);
    if (isWordStart(c)) {
      // A word runs up to the next blank or relation, whatever else it holds.
      Token* current = token(n);
      for (;;) {
        if (current != nullptr) current->push(c);
        ++pos;
        if (pos >= length) return;
        c = capital(line[pos]);
        if (c == ' ' || isRelation(c)) {
          ++n;
          break;
        }
      }
    }
    if (c == ' ') {
      while (pos < length && line[pos] == ' ') ++pos;
    } else if (c == '<' && pos + 1 < length && line[pos + 1] == '>') {
      if (Token* current = token(n)) *current = "<>";
      ++n;
      pos += 2;
    } else {
      if (Token* current = token(n)) *current = std::string_view(&c, 1);
      ++n;
      ++pos;
    }
  }
}

}  // namespace kelvors
