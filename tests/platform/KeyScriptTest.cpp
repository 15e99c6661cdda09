#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/KeyBuffer.h"
#include "platform/KeyScript.h"
#include "platform/Keyboard.h"

namespace kelvors {
namespace {

// Empties the buffer and returns its codes in order. The loop has to ask empty(), because a popped
// 0 may be the first half of an extended key as well as the answer of an empty buffer.
std::vector<std::uint8_t> drain(KeyBuffer& buffer) {
  std::vector<std::uint8_t> codes;
  while (!buffer.empty()) codes.push_back(buffer.pop());
  return codes;
}

TEST(KeyBuffer, ExtendedKeysArriveAsZeroAndScanCode) {
  KeyBuffer buffer;
  buffer.pushChar('a');
  buffer.pushExtended(scan::F1);
  buffer.pushChar(key::Enter);
  // Three keys give four codes, since F1 takes two places: 0 and then its scan code.
  EXPECT_EQ(drain(buffer), (std::vector<std::uint8_t>{'a', 0, scan::F1, key::Enter}));
  EXPECT_EQ(buffer.pop(), 0) << "an empty buffer gives 0";
}

TEST(KeyBuffer, InsertToggleStartsOffAndFlipsOnEveryInsertKey) {
  KeyBuffer buffer;
  EXPECT_FALSE(buffer.insertMode());
  // The toggle flips when the Ins key is pushed, not when it is read: nothing is popped in this
  // test.
  buffer.pushExtended(scan::Ins);
  EXPECT_TRUE(buffer.insertMode());
  buffer.pushExtended(scan::Del);
  buffer.pushChar('x');
  EXPECT_TRUE(buffer.insertMode());
  buffer.clear();
  EXPECT_TRUE(buffer.insertMode()) << "emptying the buffer keeps the toggle";
  buffer.pushExtended(scan::Ins);
  EXPECT_FALSE(buffer.insertMode());
}

TEST(KeyBuffer, FullBufferDropsWholeKeysButStillFlipsInsert) {
  KeyBuffer buffer;
  // The loop stops one short of Capacity, so exactly Capacity - 1 places are taken.
  for (std::size_t i = 0; i + 1 < KeyBuffer::Capacity; ++i) ASSERT_TRUE(buffer.pushChar('a'));
  // One place left: an extended key needs two and is dropped whole.
  EXPECT_FALSE(buffer.pushExtended(scan::Ins));
  EXPECT_TRUE(buffer.insertMode());
  // An unchanged size shows that no lone 0 was left behind, which a reader would join with the
  // next character as an extended key.
  EXPECT_EQ(buffer.size(), KeyBuffer::Capacity - 1);
  EXPECT_TRUE(buffer.pushChar('b'));
  EXPECT_FALSE(buffer.pushChar('c'));
  EXPECT_EQ(buffer.size(), KeyBuffer::Capacity);
}

TEST(KeyScriptNames, EveryNamedKeyGivesItsCodes) {
  struct Case {
    const char* name;
    bool extended;
    int code;
  };
  // Key names match in either case, as "enter" and "alt-m" show, but a single character keeps its
  // own: "B" gives 'B' and "y" gives 'y'. The F keys count up from F1, so F5 is 59 + 4 = 63.
  const Case cases[] = {
      {"Enter", false, 13},  {"Esc", false, 27},       {"Tab", false, 9},
      {"BackTab", true, 15}, {"Backspace", false, 8},  {"Space", false, 32},
      {"Up", true, 72},      {"Down", true, 80},       {"Left", true, 75},
      {"Right", true, 77},   {"Home", true, 71},       {"End", true, 79},
      {"PgUp", true, 73},    {"PgDn", true, 81},       {"Ins", true, 82},
      {"Del", true, 83},     {"F1", true, 59},         {"F10", true, 68},
      {"F5", true, 63},      {"Alt-A", true, 30},      {"Alt-Q", true, 16},
      {"Alt-S", true, 31},   {"Alt-T", true, 20},      {"Alt-I", true, 23},
      {"Alt-Z", true, 44},   {"alt-m", true, 50},      {"enter", false, 13},
      {"B", false, 'B'},     {"y", false, 'y'},        {"5", false, '5'},
      {"+", false, '+'},     {"\xC3\xA9", false, 130},  // e acute is 130 in code page 437
  };
  for (const Case& c : cases) {
    const auto item = keyFromName(c.name);
    // ASSERT ends the test here, because the lines below read through item and need it to hold a
    // value.
    ASSERT_TRUE(item.has_value()) << c.name;
    EXPECT_EQ(item->kind, ScriptItem::Kind::Key) << c.name;
    EXPECT_EQ(item->extended, c.extended) << c.name;
    EXPECT_EQ(item->code, c.code) << c.name;
  }
  // Only F1 to F10 have names, Alt needs a letter after it, and two characters that form no name
  // are refused. The last entry is valid UTF-8 but still has no key code.
  for (const char* bad : {"F0", "F11", "Alt-1", "Alt-", "Return", "", "ab", "\xE2\x82\xAC"}) {
    EXPECT_FALSE(keyFromName(bad).has_value()) << bad;
  }
}

TEST(KeyScriptParse, ReadsKeysTextWaitsAndSnapsSkippingCommentsAndBlanks) {
  std::string error;
  const auto items = parseKeyScript(
      "# a comment\r\n"
      "\n"
      "   \n"
      "Enter\r\n"
      "text a b\n"
      "wait 250\n"
      "snap menu\n"
      "Alt-S\n",
      error);
  ASSERT_TRUE(items.has_value()) << error;
  // The seven items are Enter, three characters from "a b", the wait, the snap and Alt-S. The
  // indexing below relies on this count.
  ASSERT_EQ(items->size(), 7u);
  EXPECT_EQ((*items)[0].code, key::Enter);
  EXPECT_EQ((*items)[0].line, 4);
  // "text" types every character after the one blank, blanks included.
  EXPECT_EQ((*items)[1].code, 'a');
  EXPECT_EQ((*items)[2].code, ' ');
  EXPECT_EQ((*items)[3].code, 'b');
  EXPECT_EQ((*items)[4].kind, ScriptItem::Kind::Wait);
  EXPECT_EQ((*items)[4].ms, 250u);
  EXPECT_EQ((*items)[5].kind, ScriptItem::Kind::Snap);
  EXPECT_EQ((*items)[5].name, "menu");
  EXPECT_TRUE((*items)[6].extended);
  EXPECT_EQ((*items)[6].code, scan::AltS);
}

TEST(KeyScriptParse, BadLinesAreRefusedWithTheirLineNumber) {
  struct Case {
    const char* script;
    const char* expected;
  };
  const Case cases[] = {
      {"Enter\nSpcae\n", "line 2: unknown key"},
      {"wait\n", "line 1: unknown key"},
      {"wait soon\n", "line 1: wait needs a number"},
      {"wait -5\n", "line 1: wait needs a number"},
      {"\n\nsnap ../outside\n", "line 3: a snapshot name must be a plain file name"},
      {"snap a/b\n", "plain file name"},
      {"text caf\xE2\x82\xAC\n", "line 1: a character that cannot be typed"},
      {"text \xC3\n", "line 1: not UTF-8"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parseKeyScript(c.script, error).has_value()) << c.script;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.script << " gave: " << error;
  }
  // A bad line is quoted by its start, however long it is.
  std::string error;
  EXPECT_FALSE(parseKeyScript(std::string(100000, 'q') + "\n", error));
  EXPECT_EQ(error, "key script line 1: unknown key: \"" + std::string(80, 'q') + "\"...");
}

// Feeds a script the way a host does while the program looks at the
// keyboard, recording the snapshots it asks for.
struct Feeder {
  explicit Feeder(const char* text) {
    std::string error;
    auto items = parseKeyScript(text, error);
    EXPECT_TRUE(items.has_value()) << error;
    script = KeyScript(std::move(*items));
  }
  // Stands for one look at the keyboard at the time now, in milliseconds. It puts in at most one
  // key, and snapshot names are added to snaps in script order.
  void look(std::uint64_t now) {
    script.feed(now, buffer, [this](const std::string& name) { snaps.push_back(name); });
  }
  KeyScript script;
  KeyBuffer buffer;
  // Never cleared between looks, so a test sees all the names asked for so far.
  std::vector<std::string> snaps;
};

TEST(KeyScriptFeed, AKeyGoesInOnlyWhenTheBufferIsEmptyAndTakingStopsAfterIt) {
  Feeder f("A\nsnap one\nF1\nB\n");
  f.look(0);
  EXPECT_EQ(drain(f.buffer), (std::vector<std::uint8_t>{'A'}));
  EXPECT_TRUE(f.snaps.empty()) << "taking stops after a key";

  f.look(0);  // the snap is written, then F1 goes in
  EXPECT_EQ(f.snaps, (std::vector<std::string>{"one"}));
  // F1 fills two places, and popping just the 0 leaves the buffer half read for the next look.
  EXPECT_EQ(f.buffer.size(), 2u);
  EXPECT_EQ(f.buffer.pop(), 0);
  f.look(0);  // the scan code is still waiting: B must not go in
  EXPECT_EQ(drain(f.buffer), (std::vector<std::uint8_t>{scan::F1}));
  EXPECT_FALSE(f.script.usedUp());
  f.look(0);
  EXPECT_EQ(drain(f.buffer), (std::vector<std::uint8_t>{'B'}));
  EXPECT_TRUE(f.script.usedUp());
}

TEST(KeyScriptFeed, AWaitHoldsKeysAndSnapsUntilItsTimeSinceThePreviousItem) {
  Feeder f("A\nwait 100\nsnap late\nB\nwait 50\nwait 50\nC\n");
  f.look(10);  // A taken at 10 ms
  // The codes are not needed, but A has to leave the buffer or it would hold back B later.
  drain(f.buffer);
  f.look(109);
  EXPECT_TRUE(f.snaps.empty());
  EXPECT_TRUE(f.buffer.empty());
  // A went in at 10, so the wait ends at 10 + 100 = 110, one millisecond after this look.
  EXPECT_EQ(f.script.msUntilWaitEnds(109), 1u);
  f.look(110);
  EXPECT_EQ(f.snaps, (std::vector<std::string>{"late"}));
  EXPECT_EQ(drain(f.buffer), (std::vector<std::uint8_t>{'B'}));
  // Two waits in a row add up: each counts from the one before.
  f.look(159);
  EXPECT_TRUE(f.buffer.empty());
  // B went in at 110, so the first wait ends at 160 and the second starts there, ending at 210.
  f.look(160);
  EXPECT_TRUE(f.buffer.empty());
  f.look(209);
  EXPECT_TRUE(f.buffer.empty());
  f.look(210);
  EXPECT_EQ(drain(f.buffer), (std::vector<std::uint8_t>{'C'}));
  EXPECT_TRUE(f.script.usedUp());
}

}  // namespace
}  // namespace kelvors
