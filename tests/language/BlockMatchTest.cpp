// The program checker matches IF with ENDIF and UNTIL with REPEAT on its own,
// on whole tokens, without running anything. Here it is held to the game's
// own walks (skipToEndif, backToRepeat) over random programs: every block
// the checker calls unmatched is one the game falls off, and the other way
// round.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "files/Checker.h"
#include "tests/language/LanguageFixture.h"

namespace kelvors::test {
namespace {

class BlockMatch : public LanguageFixture {
 protected:
  // Where the game's walk from `line` ends: the matching line, or 0.
  int walk(int line, bool forward) {
    Robot& r = robot(0);
    r.line = static_cast<std::uint8_t>(line);
    if (forward) {
      skipToEndif(game, 0);
    } else {
      backToRepeat(game, 0);
    }
    return r.line;
  }
};

bool has(const std::vector<Finding>& findings, int line, const std::string& text) {
  for (const Finding& f : findings) {
    if (f.line == line && f.message.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST_F(BlockMatch, CheckerAgreesWithTheGamesWalkOnRandomPrograms) {
  // Block words in the spellings the game tells apart (case, blanks, a word
  // that only starts like one) and lines that are no block word at all.
  const std::array<std::string, 12> words{"IF A = 1", "ENDIF",       "REPEAT", "UNTIL A = 1", "if 1 = 1", "  Endif  ",
                                          "repeat",   "until 0 = 1", "ENDIFX", "MOVE",        "",         "IF"};
  std::mt19937 rng(20261215);
  for (int round = 0; round < 2000; ++round) {
    const int count = 1 + static_cast<int>(rng() % 30);
    const int memory = 1 + static_cast<int>(rng() % 35);
    RobotFileData data;
    data.maxEnergy = 10;
    data.maxMemory = static_cast<std::int16_t>(memory);
    data.credits = static_cast<std::int16_t>(StartingCredits - 10 - memory);
    Robot& r = makeRobot(0, {}, memory);
    for (auto& line : r.program) line.clear();
    for (int i = 1; i <= count; ++i) {
      const std::string& text = words[rng() % words.size()];
      data.program.push_back(text);
      r.program[static_cast<std::size_t>(i)] = text;
    }
    const std::vector<Finding> findings = checkRobot(data);
    const int running = std::min(count, memory);
    std::set<int> endifsReached, repeatsReached;
    for (int i = 1; i <= running; ++i) {
      tokenizeLine(state, r.program[static_cast<std::size_t>(i)]);
      const std::string first(state.tokens.text[1].view());
      SCOPED_TRACE("round " + std::to_string(round) + ", line " + std::to_string(i) + ", memory " +
                   std::to_string(memory));
      if (first == "IF") {
        const int end = walk(i, true);
        if (end != 0) endifsReached.insert(end);
        EXPECT_EQ(end == 0, has(findings, i, "IF without ENDIF"));
      } else if (first == "UNTIL") {
        const int top = walk(i, false);
        if (top != 0) repeatsReached.insert(top);
        EXPECT_EQ(top == 0, has(findings, i, "UNTIL without REPEAT"));
      }
    }
    for (int i = 1; i <= running; ++i) {
      tokenizeLine(state, r.program[static_cast<std::size_t>(i)]);
      const std::string first(state.tokens.text[1].view());
      SCOPED_TRACE("round " + std::to_string(round) + ", line " + std::to_string(i));
      if (first == "ENDIF") {
        EXPECT_EQ(endifsReached.count(i) == 0, has(findings, i, "ENDIF without IF"));
      } else if (first == "REPEAT") {
        EXPECT_EQ(repeatsReached.count(i) == 0, has(findings, i, "REPEAT without UNTIL"));
      }
    }
    if (HasFailure()) break;
  }
}

}  // namespace
}  // namespace kelvors::test
