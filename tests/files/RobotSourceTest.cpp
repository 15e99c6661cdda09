#include <gtest/gtest.h>

#include <array>
#include <string>

#include "files/RobotSource.h"
#include "tests/support/RobotBuilder.h"

namespace kelvors {
namespace {

TEST(RobotSource, ReadsAttributesInAnyOrderPasswordAndProgram) {
  const std::string text =
      "  Winnings: 4\r\n"
      "\n"
      "MAX CREAM:12\n"
      "credits: -3\n"
      "rocket range:   +9  \n"
      "password:  two  blanks \n"
      "program:\n"
      "Move\n"
      "\n"
      "  Turn   Random   \n"
      "Fire\n"
      "\n"
      "\n";
  std::string error;
  const auto source = parseRobotSource(text, error);
  ASSERT_TRUE(source.has_value()) << error;
  const RobotFileData& d = source->data;
  EXPECT_EQ(d.winnings, 4);
  EXPECT_EQ(d.maxCream, 12);
  EXPECT_EQ(d.credits, -3);
  EXPECT_EQ(d.rocketRange, 9);
  EXPECT_EQ(d.armor, 0);  // missing ones are 0
  EXPECT_EQ(d.maxEnergy, 0);
  EXPECT_EQ(d.password, " two  blanks ");  // only the blank after the colon is layout
  // Leading and inner blanks of a program line survive and trailing ones go. An empty line between
  // two commands keeps its place, while the two empty lines after Fire are dropped.
  EXPECT_EQ(d.program, (std::vector<std::string>{"Move", "", "  Turn   Random", "Fire"}));
  EXPECT_EQ(source->hiddenPasswordLine, 0);
  // Where each part stands, for messages that point there.
  EXPECT_EQ(source->attributeLines, (std::array<int, RobotFileAttributes>{4, 0, 0, 3, 0, 0, 0, 5, 1}));
  EXPECT_EQ(source->firstProgramLine, 8);
}

TEST(RobotSource, AsWrittenKeepsLongLinesAndLinesPastAHundred) {
  // 45 characters and, with the loop below, 101 lines: both exceed the limits of 40 and 100 that
  // parseRobotSource enforces in the tests below.
  std::string text = "program:\n" + std::string(45, 'x') + "\n";
  for (int i = 0; i < 100; ++i) text += "Move\n";
  SourceError error;
  const auto source = readRobotSource(text, ProgramReading::AsWritten, error);
  ASSERT_TRUE(source.has_value()) << error.message;
  ASSERT_EQ(source->data.program.size(), 101u);
  EXPECT_EQ(source->data.program[0], std::string(45, 'x'));
  // Anything else is refused as before, with the line on its own.
  EXPECT_FALSE(readRobotSource("program:\n\tMove\n", ProgramReading::AsWritten, error));
  EXPECT_EQ(error.line, 2);
  EXPECT_EQ(error.message, "program line holds a tab or another control character");
}

TEST(RobotSource, ErrorsNameTheLine) {
  struct Case {
    std::string text;
    std::string start;  // of the message
  };
  const std::string longLine(41, 'x');
  std::string tooMany = "program:\n";
  for (int i = 0; i < 101; ++i) tooMany += "Move\n";
  const Case cases[] = {
      {"credits: 1\nspeed: 3\n", "line 2: unknown entry \"speed\""},
      {"armor 3\n", "line 1: expected"},
      {"armor: 3\narmor: 4\n", "line 2: armor given twice"},
      {"armor: three\n", "line 1: armor needs a whole number"},
      {"armor:\n", "line 1: armor needs a whole number"},
      {"armor: 32768\n", "line 1: armor needs a whole number"},
      {"armor: 1 2\n", "line 1: armor needs a whole number"},
      {"password: a\npassword: b\n", "line 2: password given twice"},
      {"password: a\tb\n", "line 1: the password holds"},
      {"password: " + std::string(256, 'p') + "\n", "line 1: the password is longer"},
      {"program: Move\n", "line 1: \"program:\" stands alone"},
      {"credits: 1\nprogram:\nMove\n" + longLine + "\n", "line 4: program line is 41 characters long"},
      {"program:\nMove\n\tFire\n", "line 3: program line holds a tab"},
      {tooMany, "line 102: more than 100 program lines"},
      // A line of any length is quoted by its first 80 characters.
      {std::string(100000, 'y') + "\n",
       "line 1: expected \"name: value\" or \"program:\", found \"" + std::string(80, 'y') + "\"..."},
      {std::string(200, 'k') + ": 1\n", "line 1: unknown entry \"" + std::string(80, 'k') + "\"..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    std::string error;
    EXPECT_FALSE(parseRobotSource(c.text, error).has_value());
    EXPECT_EQ(error.substr(0, c.start.size()), c.start) << error;
  }
}

TEST(RobotSource, EdgesThatAreAccepted) {
  std::string error;
  // Written with five blanks behind it the line is 45 characters long, yet it passes: the length
  // limit applies after trailing blanks are cut.
  const std::string exact40(40, 'y');
  std::string hundred = "program:\n";
  for (int i = 0; i < 100; ++i) hundred += "Fire\n";
  hundred += "\n   \n";  // blank lines after the last one carry nothing
  // Empty text is a valid source, and the two numbers are the ends of the 16-bit range.
  for (const std::string& text : {std::string(""), std::string("armor: -32768\nwinnings: 32767\n"),
                                  "program:\n" + exact40 + "     \n", hundred}) {
    SCOPED_TRACE(text.substr(0, 40));
    EXPECT_TRUE(parseRobotSource(text, error).has_value()) << error;
  }
  EXPECT_EQ(parseRobotSource(hundred, error)->data.program.size(), 100u);
  EXPECT_EQ(parseRobotSource("program:\n" + exact40 + "     \n", error)->data.program[0], exact40);
}

TEST(RobotSource, HashLinesAreCommentsOnlyBeforeTheProgram) {
  const std::string text =
      "# Idea: a note for the reader,\n"
      "   # indented too, and with a colon: armor: 99\n"
      "armor: 5\n"
      "#password: not this one\n"
      "program:\n"
      "# kept: a program line\n"
      "Move\n";
  std::string error;
  const auto source = parseRobotSource(text, error);
  ASSERT_TRUE(source.has_value()) << error;
  EXPECT_EQ(source->data.armor, 5);
  EXPECT_EQ(source->data.password, "");
  EXPECT_EQ(source->data.program, (std::vector<std::string>{"# kept: a program line", "Move"}));
}

TEST(RobotSource, ShownFormReadsBackAndHidesThePassword) {
  RobotFileData d;
  d.credits = 5;
  d.armor = 6;
  d.firepower = 7;
  d.maxCream = 8;
  d.maxEnergy = 9;
  d.maxMemory = 10;
  d.maxRockets = 11;
  d.rocketRange = 12;
  d.winnings = -1;
  d.program = {"Move", "", "Fire", "", ""};
  const std::string shown = formatRobotSource(d);
  EXPECT_EQ(shown,
            "credits: 5\narmor: 6\nfirepower: 7\nmax cream: 8\nmax energy: 9\nmax memory: 10\nmax rockets: 11\n"
            "rocket range: 12\nwinnings: -1\nprogram:\nMove\n\nFire\n");
  std::string error;
  const auto back = parseRobotSource(shown, error);
  ASSERT_TRUE(back.has_value()) << error;
  RobotFileData trimmed = d;
  // The written text ends at Fire, so the two empty lines at the end of d.program cannot come
  // back; the one between Move and Fire does.
  trimmed.program.resize(3);
  EXPECT_EQ(back->data, trimmed);

  d.password = "Secret";
  const std::string guarded = formatRobotSource(d);
  EXPECT_EQ(guarded.find("Secret"), std::string::npos);
  EXPECT_NE(guarded.find("\npassword: (set)\nprogram:\n"), std::string::npos);
  // Read back, the hidden password is flagged rather than taken as "(set)".
  const auto hidden = parseRobotSource(guarded, error);
  ASSERT_TRUE(hidden.has_value()) << error;
  EXPECT_EQ(hidden->hiddenPasswordLine, 10);
  EXPECT_EQ(hidden->data.password, "");
}

TEST(RobotSource, IntoARecordReplacesTheWholeProgram) {
  Robot r = testing::buildRobot({.name = "Keep", .aim = 3, .lines = {{7, "old line"}}});
  std::string error;
  ASSERT_TRUE(parseRobotSource("armor: 4\nprogram:\nMove\n", r, error)) << error;
  EXPECT_EQ(r.inUse, 1);
  EXPECT_EQ(r.name, "Keep");
  EXPECT_EQ(r.aim, 3);
  EXPECT_EQ(r.armor, 4);
  EXPECT_EQ(r.program[1], "Move");
  EXPECT_EQ(r.program[7], "");
  Robot untouched;
  EXPECT_FALSE(parseRobotSource("armor: x\n", untouched, error));
  EXPECT_EQ(untouched.inUse, 0);
}

}  // namespace
}  // namespace kelvors
