#include <gtest/gtest.h>

#include <set>

#include "hill/Pages.h"
#include "hill/Rule.h"
#include "hill/Token.h"
#include "match/RandomRobots.h"

namespace kelvors::hill {
namespace {

TEST(HillToken, RandomHashedAndReadFromTheHeader) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    const std::string t = makeToken();
    EXPECT_EQ(t.size(), 64u);
    seen.insert(t);
  }
  EXPECT_EQ(seen.size(), 100u);
  EXPECT_EQ(hashToken("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_TRUE(sameHash(hashToken("x"), hashToken("x")));
  EXPECT_FALSE(sameHash(hashToken("x"), hashToken("y")));
  EXPECT_FALSE(sameHash("ab", "abc"));
  EXPECT_EQ(bearerToken("Bearer abc"), "abc");
  EXPECT_EQ(bearerToken("Bearer   abc  "), "abc");
  EXPECT_EQ(bearerToken("Basic abc"), "");
  EXPECT_EQ(bearerToken("Bearer "), "");
  EXPECT_EQ(bearerToken("Bearer " + std::string(300, 'a')), "");
}

TEST(HillPages, EscapesEveryMarkupCharacter) {
  EXPECT_EQ(escapeHtml("<a href=\"x\">'&'</a>"), "&lt;a href=&quot;x&quot;&gt;&#39;&amp;&#39;&lt;/a&gt;");
  EXPECT_EQ(escapeHtml(std::string("a\x01") + "b"), "a&#xFFFD;b");
  EXPECT_EQ(escapeUrl("a b/<?>"), "a%20b%2F%3C%3F%3E");
}

// The robots kelvors-robotgen --hill makes for the benchmark are all within
// the rule, and not all the same.
TEST(HillRule, RandomHillRobotsAreWithinTheRule) {
  robotgen::SeededBytes bytes(42);
  std::set<std::string> sources;
  for (int i = 0; i < 300; ++i) {
    Robot robot = robotgen::randomHillRobot(bytes);
    robot.name = "R" + std::to_string(i);
    const std::string text = robotgen::robotSourceText(robot);
    const RuleVerdict verdict = checkForHill(RobotFileKind::Source, text, robot.name);
    ASSERT_TRUE(verdict.robot) << verdict.error << "\n"
                               << text << (verdict.findings.empty() ? "" : verdict.findings[0].message);
    sources.insert(text);
  }
  EXPECT_EQ(sources.size(), 300u);
}

}  // namespace
}  // namespace kelvors::hill
