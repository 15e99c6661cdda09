/*
 * Runs typed text through applyNameRule, one table row per test, and compares the resulting name.
 */
#include "factory/NameRule.h"

#include <gtest/gtest.h>

namespace kelvors {
namespace {

struct NameCase {
  const char* typed;
  const char* name;
};

class NameRuleTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameRuleTest, CutsTrimsAndJoinsWithUnderscores) { EXPECT_EQ(applyNameRule(GetParam().typed), GetParam().name); }

// Three blanks plus ABCDEFGH cut to eight characters leave three blanks and ABCDE; trimming first
// would have kept all eight letters. Two inner blanks give two underscores.
INSTANTIATE_TEST_SUITE_P(Names, NameRuleTest,
                         ::testing::Values(NameCase{"TANK", "TANK"}, NameCase{"  A B  ", "A_B"},
                                           NameCase{"A  B", "A__B"}, NameCase{"ABCDEFGHIJ", "ABCDEFGH"},
                                           // the cut comes first, then the trimming
                                           NameCase{"   ABCDEFGH", "ABCDE"}, NameCase{"  ABCDEFGH", "ABCDEF"},
                                           NameCase{"    ", ""}, NameCase{"", ""}));

}  // namespace
}  // namespace kelvors
