/*
 * Runs the commands that make and edit a robot against scripted keys and an in-memory screen, then
 * reads the outcome from the roster, the console cells, the bell count and the keys left over.
 * Keys have to be queued before a command starts, since the command runs to its end inside the
 * test's own call. A test that wants to see a question still open queues too few keys and uses
 * runUntilWaiting. Screen rows are read as columns 2 to 79, so offset n in such a string is column
 * n + 2.
 */
#include "factory/Workshop.h"

#include <gtest/gtest.h>

#include <string>

#include "WorkshopFixture.h"

namespace kelvors {
namespace {

using testing::give;
using testing::Keys;
using testing::Workshop;
using namespace testing::caseKeys;

// The cast keeps characters above 127 from turning negative, where they could be taken for special
// keys: the fixture's Alt keys are negative numbers.
Keys typed(std::string_view text) {
  Keys keys;
  for (char c : text) keys.push_back(static_cast<unsigned char>(c));
  return keys;
}

// Slot 0 holds the built-in robot and slot 2 is taken here, so slot 1 is the lowest free one. The
// first Enter ends the name, the second the password, and Esc leaves the editor that opens
// afterwards. Name, password, credits, parts and program start afresh, but the aim stays.
TEST(Make, TakesTheLowestFreeSlotWithANewRobot) {
  Workshop w;
  w.robot(2).inUse = 1;
  w.robot(2).name = "THIRD";
  // What cancel leaves in slot 2: the old password and battle state.
  w.robot(1).password = "previous";
  w.robot(1).aim = 6;
  give(w.f, typed("TANK\rpw\r"));
  give(w.f, {Esc});
  makeCommand(w.game);

  const Robot& r = w.robot(1);
  EXPECT_EQ(r.inUse, 1);
  EXPECT_EQ(r.name, "TANK");
  EXPECT_EQ(r.password, "pw");
  EXPECT_EQ(r.credits, 150);
  EXPECT_EQ(r.armor + r.firepower + r.maxCream + r.maxEnergy + r.maxMemory + r.maxRockets + r.rocketRange, 0);
  EXPECT_EQ(r.winnings, 0);
  EXPECT_EQ(r.program[1], "");
  EXPECT_EQ(r.aim, 6);
  EXPECT_EQ(w.robot(2).name, "THIRD");
  EXPECT_TRUE(w.f.keyboard.idle());
  EXPECT_FALSE(w.f.console.cursorShape().visible());
}

// The blanks of the first answer count as no name, so the question comes again on row 9. Without a
// last Enter the command is left waiting in the password question, where the 8 characters typed,
// blanks included, show as 8 asterisks.
TEST(Make, AsksForANameUntilOneIsLeftAndMasksThePassword) {
  Workshop w;
  give(w.f, typed("   \r BIG  TANKER\r Se cret"));
  w.runUntilWaiting([&] { makeCommand(w.game); });
  EXPECT_EQ(w.f.text(7, 2, 79), std::string(21, ' ') + "The name cannot excede 8 letters." + std::string(24, ' '));
  EXPECT_EQ(w.f.text(8, 2, 79).substr(0, 48), std::string(21, ' ') + "Enter the Kelvor's name:   ");
  EXPECT_EQ(w.f.text(9, 2, 79).substr(21, 36), "Enter the Kelvor's name: BIG  TANKER");
  EXPECT_EQ(w.f.text(10, 2, 79).substr(19, 36), "Enter the Kelvor's password:********");
  EXPECT_FALSE(w.screenShows("Se cret"));
  EXPECT_TRUE(w.f.console.cursorShape().visible());
  EXPECT_EQ(w.robot(1).inUse, 0) << "not in use before the questions are answered";

  Workshop v;
  // The order of the steps decides the name: " BIG  TANKER" is cut to " BIG  TA", trimmed to "BIG
  // TA" and joined to "BIG__TA". Trimming before the cut would give "BIG__TAN".
  give(v.f, typed("   \r BIG  TANKER\r Se cret \r"));
  v.runUntilWaiting([&] { makeCommand(v.game); });
  EXPECT_EQ(v.robot(1).name, "BIG__TA") << "cut to 8, trimmed, blanks joined";
  EXPECT_EQ(v.robot(1).password, " Se cret ") << "kept exactly as typed";
  EXPECT_TRUE(v.screenShows("Editing: BIG__TA"));
}

TEST(Make, AllSlotsTakenSaysNoPlaceAndLeavesTheKey) {
  Workshop w;
  for (int slot = 0; slot < RosterSize; ++slot) w.robot(slot).inUse = 1;
  const Roster before = w.f.state->roster;
  give(w.f, {'e'});
  makeCommand(w.game);
  EXPECT_EQ(w.f.text(7, 2, 79),
            std::string(9, ' ') + "No place for new Kelvor!  You need to cancel one of them." + std::string(12, ' '));
  EXPECT_EQ(w.f.text(8, 2, 79), std::string(32, ' ') + "Press a key." + std::string(34, ' '));
  EXPECT_EQ(w.f.keyboard.readKey(), 'e') << "the key that answered is still there";
  for (int slot = 0; slot < RosterSize; ++slot) {
    EXPECT_EQ(w.robot(slot).name, before[static_cast<std::size_t>(slot)].name);
    EXPECT_EQ(w.robot(slot).credits, before[static_cast<std::size_t>(slot)].credits);
  }
}

TEST(Edit, NoRobotSaysSoAndLeavesTheKey) {
  Workshop w;
  // Freeing slot 0 is enough to empty the roster, since the reset leaves the other slots free.
  w.robot(0).inUse = 0;
  give(w.f, {'m'});
  editCommand(w.game);
  EXPECT_EQ(w.f.text(7, 2, 79).substr(28, 19), "No Kelvors to edit!");
  EXPECT_EQ(w.f.text(8, 2, 79).substr(32, 12), "Press a key.");
  EXPECT_EQ(w.f.keyboard.readKey(), 'm');
}

struct AnswerCase {
  const char* what;
  Keys keys;
  std::string echo;  // what follows the question
};

class EditAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(EditAnswer, EndsTheCommandWithoutOpeningAnything) {
  const AnswerCase& c = GetParam();
  Workshop w;
  give(w.f, c.keys);
  editCommand(w.game);
  EXPECT_TRUE(w.f.keyboard.idle()) << "the whole key is taken";
  EXPECT_EQ(w.f.text(7, 2, 79).substr(22, 31 + c.echo.size()), "Which one to edit? (1,2,3,4,5) " + c.echo);
  EXPECT_FALSE(w.screenShows("Editing:"));
  EXPECT_FALSE(w.screenShows("password"));
}

// 3 is echoed because it is a digit from the question, though its slot is free; the refused keys
// leave a blank.
INSTANTIATE_TEST_SUITE_P(Answers, EditAnswer,
                         ::testing::Values(AnswerCase{"0", {'0'}, " "}, AnswerCase{"6", {'6'}, " "},
                                           AnswerCase{"a letter", {'m'}, " "}, AnswerCase{"Enter", {Enter}, " "},
                                           AnswerCase{"Esc", {Esc}, " "},
                                           // Right's scan code would be an "M" to the factory menu.
                                           AnswerCase{"a cursor key", {Right}, " "},
                                           AnswerCase{"an empty slot", {'3'}, "3"}));

TEST(Edit, NoPasswordOpensWithoutAQuestion) {
  Workshop w;
  w.robot(3).inUse = 1;
  w.robot(3).name = "OPEN";
  // The question counts from 1, so key 4 means roster index 3.
  give(w.f, {'4', Esc});
  editCommand(w.game);
  EXPECT_TRUE(w.f.keyboard.idle());
  EXPECT_TRUE(w.screenShows("Editing: OPEN"));
  EXPECT_FALSE(w.screenShows("password"));
}

class EditPassword : public ::testing::TestWithParam<const char*> {};

TEST_P(EditPassword, AnyMixOfCapitalsOpensTheComputer) {
  Workshop w;
  give(w.f, {'1'});
  give(w.f, typed(GetParam()));
  give(w.f, {Enter, Esc});
  editCommand(w.game);
  EXPECT_TRUE(w.screenShows("Editing: Computer"));
  EXPECT_EQ(w.bells, 0);
  EXPECT_FALSE(w.f.console.cursorShape().visible());
}

INSTANTIATE_TEST_SUITE_P(Typed, EditPassword, ::testing::Values("QMD", "qmd", "qMd"));

class WrongPassword : public ::testing::TestWithParam<const char*> {};

// Apart from capitals the answer has to match exactly: a blank before or after it or a missing
// letter is refused.
TEST_P(WrongPassword, IsDeniedWithTheBell) {
  Workshop w;
  give(w.f, {'1'});
  give(w.f, typed(GetParam()));
  give(w.f, {Enter, 'x'});
  editCommand(w.game);
  EXPECT_FALSE(w.screenShows("Editing:"));
  EXPECT_EQ(w.bells, 1);
  // The bell takes no room on the screen but counts in the centring.
  EXPECT_EQ(w.f.text(9, 2, 79).substr(29, 16), " Access Denied! ");
  // With the bell counted, the 14 letters start at offset (78 - 1 - 14) / 2 - 1 = 30, which is
  // column 32, and end at column 45.
  for (int col = 32; col <= 45; ++col) EXPECT_EQ(w.f.console.cell(col, 9).attr, 0x4E) << col;
  EXPECT_EQ(w.f.text(10, 2, 79).substr(32, 12), "Press a key.");
  EXPECT_EQ(w.f.console.cell(40, 10).attr, 0x17);
  EXPECT_EQ(w.f.keyboard.readKey(), 'x');
}

INSTANTIATE_TEST_SUITE_P(Typed, WrongPassword, ::testing::Values("QMX", "QMD ", " QMD", "QM", ""));

TEST(Edit, PasswordQuestionShowsAsterisks) {
  Workshop w;
  give(w.f, typed("1qmd"));
  w.runUntilWaiting([&] { editCommand(w.game); });
  EXPECT_EQ(w.f.text(8, 2, 79).substr(19, 31), "Enter the Kelvor's password:***");
  EXPECT_FALSE(w.screenShows("qmd"));
  EXPECT_TRUE(w.f.console.cursorShape().visible());
}

}  // namespace
}  // namespace kelvors
