// The promises the fixtures build on: a test that passed only because its
// keyboard differed from the player's would prove nothing.
#include "tests/support/ScriptedKeyboard.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvors {
namespace {

using testing::KeysRanDry;
using testing::ScriptedKeyboard;

using Codes = std::vector<std::uint8_t>;

TEST(ScriptedKeyboard, AFlushDropsKeysTypedAheadButNotKeysStillToCome) {
  ScriptedKeyboard keys;
  keys.type("ab");
  keys.typeExtended(scan::F1);
  keys.later("c");
  keys.laterExtended(scan::Up);
  EXPECT_EQ(keys.waiting(), (Codes{'a', 'b', 0, scan::F1}));
  keys.flush();
  // Counted in codes, not keys: the extended key takes two, so three keys make four.
  EXPECT_EQ(keys.flushed, 4);
  EXPECT_EQ(keys.toCome(), (Codes{'c', 0, scan::Up}));

  // One key comes per look at an empty keyboard; an extended key whole.
  ASSERT_TRUE(keys.keyPressed());
  EXPECT_EQ(keys.waiting(), Codes{'c'});
  EXPECT_EQ(keys.readKey(), 'c');
  // The second key can come in only because the read above emptied the buffer; a look adds nothing
  // while a code is waiting.
  ASSERT_TRUE(keys.keyPressed());
  EXPECT_EQ(keys.waiting(), (Codes{0, scan::Up}));
  keys.flush();
  EXPECT_TRUE(keys.idle());
  // failWhenDry was not called, so a read with nothing left gives the default answer and is
  // counted instead of throwing.
  EXPECT_EQ(keys.readKey(), key::Enter);
  EXPECT_EQ(keys.emptyReads, 1);
}

TEST(ScriptedKeyboard, TheInsertToggleIsTheBuffersOwnAndFlipsAsTheKeyComesIn) {
  ScriptedKeyboard keys;
  keys.laterExtended(scan::Ins);
  keys.laterExtended(scan::Ins);
  EXPECT_FALSE(keys.insertMode()) << "not typed yet";
  ASSERT_TRUE(keys.keyPressed());
  EXPECT_TRUE(keys.insertMode());
  // The first Ins is still waiting unread. Without this flush the next look would find it there,
  // and the second Ins would not come in to flip the toggle back.
  keys.flush();
  EXPECT_TRUE(keys.insertMode()) << "a flush keeps the toggle";
  ASSERT_TRUE(keys.keyPressed());
  EXPECT_FALSE(keys.insertMode());
}

TEST(ScriptedKeyboard, TypingMoreThanTheBufferHoldsFailsTheTest) {
  ScriptedKeyboard keys;
  // The macro accepts exactly one failure, hence one key too many: each further key would report a
  // failure of its own.
  EXPECT_NONFATAL_FAILURE(keys.type(std::string(KeyBuffer::Capacity + 1, 'q')), "the key buffer is full");
  EXPECT_EQ(keys.waiting().size(), KeyBuffer::Capacity) << "the buffer kept what it holds";
}

TEST(ScriptedKeyboard, AGroupComesWhenReadyAfterTheOnesBeforeIt) {
  ScriptedKeyboard keys;
  int turn = 0;
  std::vector<std::string> seen;
  keys.when([&] { return turn >= 2; }, {}, [&] { seen.push_back("screen"); });
  keys.when([&] { return turn >= 1; }, {'x', 0, scan::F1}, [&] { seen.push_back("keys"); });
  EXPECT_FALSE(keys.keyPressed()) << "the first group is not ready, so neither is the second";
  turn = 2;
  // The first group brings no codes, so the buffer is still empty after it and the same look goes
  // on to the second group.
  ASSERT_TRUE(keys.keyPressed());
  EXPECT_EQ(seen, (std::vector<std::string>{"screen", "keys"}));
  EXPECT_EQ(keys.waiting(), (Codes{'x', 0, scan::F1}));
}

TEST(ScriptedKeyboard, RunningDryThrowsOnceAskedTo) {
  ScriptedKeyboard keys;
  keys.failWhenDry(3);
  keys.later("k");
  EXPECT_TRUE(keys.keyPressed());
  EXPECT_EQ(keys.readKey(), 'k');
  // Finding 'k' left the count of empty looks at zero, so three are allowed and the fourth throws.
  // A read of the empty keyboard throws at once, whatever the count, and before emptyReads is
  // raised.
  for (int look = 0; look < 3; ++look) EXPECT_FALSE(keys.keyPressed());
  EXPECT_THROW(keys.keyPressed(), KeysRanDry);
  EXPECT_THROW(keys.readKey(), KeysRanDry);
  EXPECT_EQ(keys.emptyReads, 0);
}

TEST(ScriptedKeyboard, AHeldKeyRepeatsAfterTheScriptAndEveryFlush) {
  ScriptedKeyboard keys;
  std::vector<std::string> log;
  keys.logTo(log);
  keys.later("a");
  keys.holdDown('h');
  EXPECT_EQ(keys.readKey(), 'a');
  keys.flush();
  EXPECT_TRUE(keys.keyPressed());
  EXPECT_EQ(keys.readKey(), 'h');
  // A read looks at the keyboard itself, so the held key comes again without a poll before it. It
  // is added one code at a time, only once buffer and script are both empty.
  EXPECT_EQ(keys.readKey(), 'h');
  EXPECT_EQ(log, (std::vector<std::string>{"read", "flush", "poll", "read", "read"}));
  EXPECT_EQ(keys.emptyReads, 0);
}

}  // namespace
}  // namespace kelvors
