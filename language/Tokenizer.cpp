#include "language/Tokenizer.h"

namespace kelvors {

void tokenizeLine(GameState& state, std::string_view line) {
  TokenSet& set = state.tokens;
  set = state.initialTokens;
  // A line may hold more tokens than the set has places, and a token more
  // characters than it keeps; the rest is read and dropped.
  walkTokens(line, [&set, line](std::size_t n, std::size_t begin, std::size_t end) {
    if (n > 5) return;
    Token& token = set.text[n];
    const std::size_t size = end - begin < TokenMax ? end - begin : TokenMax;
    for (std::size_t i = 0; i < size; ++i) token.chars[i] = capitalLetter(line[begin + i]);
    token.size = static_cast<std::uint8_t>(size);
  });
}

}  // namespace kelvors
