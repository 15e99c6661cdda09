/*
 * Checks how a program line is cut into at most five upper-case tokens, stored in slots 1 to 5 of
 * the game state. A helper tokenizes a line and collects those slots, and the tests compare the
 * list with the expected words. Reusing one state for many lines also shows that nothing of an
 * earlier line is left behind.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/Tokenizer.h"

namespace kelvors {
namespace {

// Trailing empty slots are dropped so that expected lists can be short; an empty slot between two
// tokens would stay and fail the comparison.
std::vector<std::string> tokensOf(GameState& state, std::string_view line) {
  tokenizeLine(state, line);
  std::vector<std::string> out;
  for (int i = 1; i <= 5; ++i) out.push_back(state.tokens.text[static_cast<std::size_t>(i)].str());
  while (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

struct Case {
  std::string line;
  std::vector<std::string> tokens;
};

TEST(Tokenizer, SplitsLinesIntoWordsRelationsAndSingleCharacters) {
  const std::string longWord = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  // A letter, a digit or a minus starts a word, which then runs on to a blank or a relation
  // character. So A+1 is one token, while +5 is two because a plus cannot start a word. The
  // 25-letter word is cut to 20 characters and its rest is discarded, not made into a second
  // token.
  const std::vector<Case> cases = {
      {"A=1", {"A", "=", "1"}},
      {"A = 1", {"A", "=", "1"}},
      {"a =1", {"A", "=", "1"}},
      {"IF X<>Y", {"IF", "X", "<>", "Y"}},
      {"IF X <> Y", {"IF", "X", "<>", "Y"}},
      {"IF X >= 5", {"IF", "X", ">", "=", "5"}},
      {"IF X<=5", {"IF", "X", "<", "=", "5"}},
      {"-5", {"-5"}},
      {"+5", {"+", "5"}},
      {"A+1", {"A+1"}},
      {"@ = 7", {"@", "=", "7"}},
      {"@A", {"@", "A"}},
      {"(A)", {"(", "A)"}},
      {"GOTO 10;NOTE", {"GOTO", "10;NOTE"}},
      {"   MOVE   ", {"MOVE"}},
      {"", {}},
      {"      ", {}},
      {longWord + " 5", {longWord.substr(0, 20), "5"}},
      {"SEND 3 Robo", {"SEND", "3", "ROBO"}},
      {"Turn Random", {"TURN", "RANDOM"}},
      // A "<" not followed by ">" is a token of its own; "><" is two.
      {"IF X<Y", {"IF", "X", "<", "Y"}},
      {"><", {">", "<"}},
      // Only a-z change case; a character that cannot start a word is a
      // token of its own but may go on a word.
      {"print \x82t\xe9", {"PRINT", "\x82", "T\xe9"}},
      {"x<", {"X", "<"}},
  };
  GameState state;
  for (const Case& c : cases) {
    EXPECT_EQ(tokensOf(state, c.line), c.tokens) << "line: \"" << c.line << "\"";
  }
}

TEST(Tokenizer, DropsTokensPastTheFifthAndResetsTheValues) {
  GameState state;
  // Non-zero values are planted first, so the zeros checked below must come from the tokenizer.
  state.tokens.value = {1, 2, 3, 4, 5, 6};
  EXPECT_EQ(tokensOf(state, "= = = = = = = = ="), (std::vector<std::string>{"=", "=", "=", "=", "="}));
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(state.tokens.value[static_cast<std::size_t>(i)], 0);
  EXPECT_EQ(tokensOf(state, "A B C D E F<>G H"), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
}

TEST(Tokenizer, EachCallReplacesTheWholeSet) {
  GameState state;
  tokensOf(state, "ADD A 1 2 3");
  EXPECT_EQ(tokensOf(state, "MOVE"), (std::vector<std::string>{"MOVE"}));
  // The slots behind MOVE held A, 1, 2 and 3 before, and must now be empty, with a zero character
  // as their first.
  EXPECT_TRUE(state.tokens.text[2].empty());
  EXPECT_EQ(state.tokens.text[2].first(), '\0');
}

}  // namespace
}  // namespace kelvors
