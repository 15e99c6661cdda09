#include "language/Tokenizer.h"

namespace kelvors {

namespace {

// Fills the token set as the line is read. A line may hold more tokens than
// the set has places, and a word more characters than a token keeps; the
// rest is read and dropped.
struct TokenFiller {
  TokenSet& set;
  std::string_view line;

  auto word(std::size_t n) {
    Token* token = n <= 5 ? &set.text[n] : nullptr;
    return [token](char c) {
      if (token != nullptr) token->push(c);
    };
  }
  void endWord(std::size_t, std::size_t, std::size_t) {}
  // One character, or the two of "<>"; neither changes in capitals.
  void symbol(std::size_t n, std::size_t begin, std::size_t end) {
    if (n > 5) return;
    Token& token = set.text[n];
    token.chars[0] = line[begin];
    token.chars[1] = line[end - 1];
    token.size = static_cast<std::uint8_t>(end - begin);
  }
};

}  // namespace

void tokenizeLine(GameState& state, std::string_view line) { tokenizeInto(state.tokens, state.initialTokens, line); }

void tokenizeInto(TokenSet& set, const TokenSet& initial, std::string_view line) {
  set = initial;
  walkTokens(line, TokenFiller{set, line});
}

}  // namespace kelvors
