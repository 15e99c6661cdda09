#include "platform/CodePage437.h"

#include <gtest/gtest.h>

#include <string>

namespace kelvors {
namespace {

TEST(CodePage437, EveryCodeGoesToUtf8AndBack) {
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  const std::string utf8 = cp437ToUtf8(all);
  EXPECT_EQ(utf8ToCp437(utf8), all);
  EXPECT_EQ(cp437ToUtf8("Zo\x82 \xC4\xB3 ok\t"), "Zo\u00E9 \u2500\u2502 ok\t") << "ASCII stays itself";
  EXPECT_EQ(utf8ToCp437("Caf\u00E9"), "Caf\x82");
}

TEST(CodePage437, ACharacterWithoutACodeOrBytesThatAreNoUtf8GiveTheirPlace) {
  struct Case {
    std::string text;
    std::size_t at;
  };
  for (const Case& c : {Case{"10 \u20AC", 3}, Case{"\u00E9\u00E9x\U0001F600", 3}, Case{"ab\x82", 2}, Case{"ab\xC3", 2},
                        Case{"\xC0\xAF", 0}, Case{"a\xED\xA0\x80", 1}}) {
    SCOPED_TRACE(c.text);
    std::size_t at = 99;
    EXPECT_FALSE(utf8ToCp437(c.text, &at));
    EXPECT_EQ(at, c.at);
  }
}

}  // namespace
}  // namespace kelvors
