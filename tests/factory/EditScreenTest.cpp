#include "factory/EditScreen.h"

#include <gtest/gtest.h>

#include <string>

#include "WorkshopFixture.h"
#include "tests/support/RobotBuilder.h"

namespace kelvors {
namespace {

using testing::give;
using testing::Keys;
using testing::Workshop;
using namespace testing::caseKeys;
using namespace testing::altKeys;

// A new robot in slot 2 as make leaves it: 150 credits, nothing bought.
struct EditScreenTest : Workshop {
  EditScreenTest() {
    // Index 1 is slot 2 as the player counts, and the same index is passed to editScreen below.
    Robot& r = robot(1);
    r.inUse = 1;
    r.name = "TANK";
    r.credits = StartingCredits;
  }
  void open() { editScreen(game, 1); }
  void openAndWait() {
    // Comes back when the screen asks for a key and none is left, with the screen as it stood at
    // that moment.
    runUntilWaiting([&] { open(); });
  }
};

TEST(EditScreen, LayoutOfHeadingBoxesPanelAndProgram) {
  EditScreenTest t;
  t.robot(1).program[1] = "MOVE";
  t.robot(1).program[15] = "FIRE";
  t.robot(1).program[16] = "NOT SHOWN";
  t.openAndWait();
  const TextConsole& con = t.f.console;

  EXPECT_EQ(t.f.text(7, 2, 79), std::string(31, ' ') + "Editing: TANK" + std::string(34, ' '));
  EXPECT_EQ(con.cell(40, 7).attr, 0x1A);

  // Frames: the panel active (white), the number column and memory inactive.
  struct FrameCell {
    int col, row;
    std::uint8_t ch, attr;
  };
  for (const FrameCell& c :
       {FrameCell{1, 8, 0xC7, 0x1F}, FrameCell{20, 8, 0xC4, 0x1F}, FrameCell{34, 8, 0xC2, 0x1F},
        FrameCell{34, 15, 0xB3, 0x1F}, FrameCell{34, 24, 0xCF, 0x1F}, FrameCell{20, 24, 0xCD, 0x1F},
        FrameCell{1, 24, 0xC8, 0x1F}, FrameCell{1, 15, 0xBA, 0x1F}, FrameCell{36, 8, 0xC4, 0x19},
        FrameCell{38, 8, 0xC2, 0x19}, FrameCell{38, 15, 0xB3, 0x19}, FrameCell{38, 24, 0xCF, 0x19},
        FrameCell{60, 8, 0xC4, 0x19}, FrameCell{80, 8, 0xB6, 0x19}, FrameCell{80, 15, 0xBA, 0x19},
        FrameCell{80, 24, 0xBC, 0x19}, FrameCell{60, 24, 0xCD, 0x19}}) {
    EXPECT_EQ(con.cell(c.col, c.row).ch, c.ch) << c.col << "," << c.row;
    EXPECT_EQ(con.cell(c.col, c.row).attr, c.attr) << c.col << "," << c.row;
  }

  // The panel.
  EXPECT_EQ(t.f.text(9, 2, 33), std::string(32, ' '));
  EXPECT_EQ(t.f.text(10, 2, 33), "     You have 150 credits       ");
  EXPECT_EQ(t.f.text(11, 2, 33), "      to purchase parts.        ");
  EXPECT_EQ(t.f.text(12, 2, 33), "       Armor:         0         ");
  EXPECT_EQ(t.f.text(18, 2, 33), "       Rocket Range:  0         ");
  EXPECT_EQ(t.f.text(19, 2, 33), "      Edit Kelvor Memory        ");
  EXPECT_EQ(t.f.text(20, 2, 33), "      Enter New Password        ");
  EXPECT_EQ(t.f.text(21, 2, 33), "       Print Out Kelvor         ");
  EXPECT_EQ(t.f.text(22, 2, 33), "             Done               ");
  EXPECT_EQ(con.cell(12, 15).attr, 0x17);
  EXPECT_EQ(t.barRow(), 12);
  for (int col = 8; col <= 25; ++col) EXPECT_EQ(con.cell(col, 12).attr, 0x4F);
  EXPECT_EQ(con.cell(7, 12).attr, 0x17);
  EXPECT_EQ(con.cell(26, 12).attr, 0x17);

  // The program and its numbers.
  EXPECT_EQ(t.f.text(9, 35, 42), "  1\xB3MOVE");
  EXPECT_EQ(t.f.text(23, 35, 42),
            " 15\xB3"
            "FIRE");
  EXPECT_EQ(con.cell(37, 9).attr, 0x1E);
  EXPECT_EQ(con.cell(39, 9).attr, 0x17);
  EXPECT_FALSE(t.screenShows("NOT SHOWN"));
  EXPECT_FALSE(con.cursorShape().visible());
}

// A run of keys that starts with the bar on Armor, row 12, with the numbers before and after it.
struct PanelCase {
  const char* what;
  int credits, armor;  // before
  Keys keys;
  int barRow;
  int creditsAfter, armorAfter;
};

class PanelKeys : public ::testing::TestWithParam<PanelCase> {};

TEST_P(PanelKeys, MoveTheBarAndTradePoints) {
  const PanelCase& c = GetParam();
  EditScreenTest t;
  // The record holds 16-bit numbers, so the plain ints of the case are narrowed here.
  t.robot(1).credits = static_cast<std::int16_t>(c.credits);
  t.robot(1).armor = static_cast<std::int16_t>(c.armor);
  give(t.f, c.keys);
  t.openAndWait();
  EXPECT_EQ(t.barRow(), c.barRow);
  EXPECT_EQ(t.robot(1).credits, c.creditsAfter);
  EXPECT_EQ(t.robot(1).armor, c.armorAfter);
  std::string credits = "     You have " + testing::number3(c.creditsAfter) + " credits";
  std::string armor = "       Armor:       " + testing::number3(c.armorAfter);
  // Padding to the panel's full 32 columns makes the comparison notice a stale digit to the right
  // of a number that became shorter.
  credits.resize(32, ' ');
  armor.resize(32, ' ');
  EXPECT_EQ(t.f.text(10, 2, 33), credits);
  EXPECT_EQ(t.f.text(12, 2, 33), armor);
}

// Rows 12 to 18 are the parts and 19 to 22 the other entries. In the case with keys off the parts,
// four Ups lead from 12 over 22, 21 and 20 to 19, where Left and Right do nothing; six Downs then
// lead over 20, 21, 22, 12 and 13 to 14, where Enter does nothing. In the case of 150 purchases,
// Armor stops at 100, so 100 credits are spent and 50 remain.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelKeys,
    ::testing::Values(PanelCase{"Up on Armor wraps to Done", 150, 0, {Up}, 22, 150, 0},
                      PanelCase{"Down on Done wraps to Armor", 150, 0, {Up, Down}, 12, 150, 0},
                      PanelCase{"Down walks the items", 150, 0, {Down, Down, Down}, 15, 150, 0},
                      PanelCase{"150 purchases stop at 100", 150, 0, Keys(150, Right), 12, 50, 100},
                      PanelCase{
                          "selling gives the credits back one by one", 150, 0, {Right, Right, Right, Left}, 12, 148, 2},
                      PanelCase{"selling at 0 does nothing", 150, 0, {Left}, 12, 150, 0},
                      PanelCase{"no credits: buying does nothing, selling works", 0, 5, {Right, Left}, 12, 1, 4},
                      PanelCase{"a part above 100 from a file can only be sold", 10, 120, {Right, Left}, 12, 11, 119},
                      PanelCase{"a part below 0 from a file can only be bought", 10, -3, {Left, Right}, 12, 9, -2},
                      PanelCase{"a four-digit value shrinking leaves no stale digit", 10, 1000, {Left}, 12, 11, 999},
                      PanelCase{"Left, Right and Enter off the parts do nothing",
                                150,
                                0,
                                {Up, Up, Up, Up, Left, Right, Down, Down, Down, Down, Down, Down, Enter},
                                14,
                                150,
                                0},
                      PanelCase{"unknown keys do nothing", 150, 0, {'a', F2, Tab}, 12, 150, 0}));

// Each part gets a different amount, so a row tied to the wrong field would show up.
TEST(EditScreen, EveryPartHasItsOwnRow) {
  EditScreenTest t;
  // One point more on each part than on the one above it.
  give(t.f, {Right, Down,  Right, Right, Down,  Right, Right, Right, Down,  Right, Right, Right,
             Right, Down,  Right, Right, Right, Right, Right, Down,  Right, Right, Right, Right,
             Right, Right, Down,  Right, Right, Right, Right, Right, Right, Right});
  t.openAndWait();
  const Robot& r = t.robot(1);
  EXPECT_EQ(r.armor, 1);
  EXPECT_EQ(r.firepower, 2);
  EXPECT_EQ(r.maxCream, 3);
  EXPECT_EQ(r.maxEnergy, 4);
  EXPECT_EQ(r.maxMemory, 5);
  EXPECT_EQ(r.maxRockets, 6);
  EXPECT_EQ(r.rocketRange, 7);
  // 1 + 2 + 3 + 4 + 5 + 6 + 7 = 28 points at one credit each, which leaves 122.
  EXPECT_EQ(r.credits, 150 - 28);
  EXPECT_EQ(t.f.text(13, 2, 33).substr(0, 23), "       Firepower:     2");
  EXPECT_EQ(t.f.text(14, 2, 33).substr(0, 23), "       Max Cream:     3");
  EXPECT_EQ(t.f.text(15, 2, 33).substr(0, 23), "       Max Energy:    4");
  EXPECT_EQ(t.f.text(16, 2, 33).substr(0, 23), "       Max Memory:    5");
  EXPECT_EQ(t.f.text(17, 2, 33).substr(0, 23), "       Max Rockets:   6");
  EXPECT_EQ(t.f.text(18, 2, 33).substr(0, 23), "       Rocket Range:  7");
}

TEST(EditScreen, EscAndDoneEndItKeepingTheChanges) {
  // The second list reaches Done by wrapping: Up from Armor lands on row 22, and Enter chooses it.
  for (const Keys& keys : {Keys{Right, Esc}, Keys{Right, Up, Enter}}) {
    EditScreenTest t;
    give(t.f, keys);
    t.open();
    EXPECT_TRUE(t.f.keyboard.idle());
    EXPECT_EQ(t.robot(1).armor, 1);
    EXPECT_EQ(t.robot(1).inUse, 1);
  }
}

TEST(EditScreen, PartsHelpClosesWithAKeyThatThePanelThenReads) {
  EditScreenTest t;
  give(t.f, {F1});
  t.openAndWait();
  EXPECT_TRUE(t.screenShows("Rocket Range: Distance rockets travel"));

  EditScreenTest u;
  // Down does two things here: it closes the help and then moves the bar from row 12 to 13. A help
  // screen that used up the key would leave the bar on 12.
  give(u.f, {F1, Down});
  u.openAndWait();
  EXPECT_FALSE(u.screenShows("Help:"));
  EXPECT_EQ(u.barRow(), 13);
  EXPECT_EQ(u.f.text(12, 2, 33), "       Armor:         0         ");
}

TEST(EditScreen, EnterOnEditKelvorMemorySwitchesTheActiveFrame) {
  EditScreenTest t;
  // Seven Downs lead from row 12 to row 19, Edit Kelvor Memory. The letters after Enter go to the
  // editor.
  give(t.f, {Down, Down, Down, Down, Down, Down, Down, Enter, 'G', 'O'});
  t.openAndWait();
  const TextConsole& con = t.f.console;
  EXPECT_EQ(t.robot(1).program[1], "GO");
  EXPECT_EQ(t.barRow(), 19) << "the item stays marked";
  EXPECT_EQ(con.cell(1, 8).attr, 0x19);
  EXPECT_EQ(con.cell(20, 24).attr, 0x19);
  // Column 34 is shared by both frames and is white whichever is active. The other cells switch
  // between 0x19 and 0x1F.
  for (const auto& [col, row] : {std::pair{34, 8}, {34, 15}, {38, 8}, {60, 24}, {80, 8}, {80, 24}}) {
    EXPECT_EQ(con.cell(col, row).attr, 0x1F) << col << "," << row;
  }
  EXPECT_EQ(con.cell(34, 8).ch, 0xC2);
  EXPECT_TRUE(con.cursorShape().visible());
  // Program text begins in column 39, so after two typed letters the cursor stands in column 41.
  EXPECT_EQ(con.cursorColumn(), 41);
  EXPECT_EQ(con.cursorRow(), 9);
}

TEST(EditScreen, BackTabGoesToTheEditorAndBackWithTheBarOnEditKelvorMemory) {
  EditScreenTest t;
  t.robot(1).program[1] = "OLD";
  give(t.f, {Down, BackTab, AltC, 'N', 'E', 'W', Down, BackTab});
  t.openAndWait();
  const TextConsole& con = t.f.console;
  EXPECT_EQ(t.robot(1).program[1], "NEW");
  // The bar was on row 13 when the editor was entered, yet coming back puts it on row 19.
  EXPECT_EQ(t.barRow(), 19);
  EXPECT_EQ(t.f.text(9, 35, 42), "  1\xB3NEW ") << "the memory area keeps its last view";
  EXPECT_EQ(con.cell(34, 8).ch, 0xC2);
  EXPECT_EQ(con.cell(34, 8).attr, 0x1F);
  EXPECT_EQ(con.cell(38, 8).attr, 0x19);
  EXPECT_EQ(con.cell(80, 24).attr, 0x19);
  EXPECT_EQ(con.cell(1, 8).attr, 0x1F);
  EXPECT_FALSE(con.cursorShape().visible());
}

TEST(EditScreen, EscInTheEditorEndsTheEditScreen) {
  EditScreenTest t;
  // Esc in the editor does not return to the panel first. The M is kept although no Enter
  // confirmed the line.
  give(t.f, {BackTab, 'M', Esc});
  t.open();
  EXPECT_TRUE(t.f.keyboard.idle());
  EXPECT_EQ(t.robot(1).program[1], "M");
}

TEST(EditScreen, NewPasswordIsTypedAsAsterisksAfterThePromptScrollsAway) {
  EditScreenTest t;
  t.robot(1).password = "old";
  // Three Ups wrap from row 12 over 22 and 21 to row 20, Enter New Password.
  give(t.f, {Up, Up, Up, Enter});
  t.openAndWait();
  EXPECT_EQ(t.f.text(23, 2, 33), "Enter new password:             ");
  EXPECT_TRUE(t.f.console.cursorShape().visible());
  EXPECT_EQ(t.barRow(), 20);

  EditScreenTest u;
  // S both clears the prompt away and counts as typed, so three keys give three asterisks.
  give(u.f, {Up, Up, Up, Enter, 'S', 'e', 'c'});
  u.openAndWait();
  EXPECT_EQ(u.f.text(23, 2, 33), "***" + std::string(29, ' ')) << "the first key is the first character";
  EXPECT_FALSE(u.screenShows("Sec"));

  EditScreenTest v;
  give(v.f, {Up, Up, Up, Enter, 'S', 'e', 'c', ' ', Enter});
  v.openAndWait();
  // The trailing space belongs to the password and is not trimmed.
  EXPECT_EQ(v.robot(1).password, "Sec ");
  EXPECT_EQ(v.f.text(23, 2, 33), std::string(32, ' '));
  EXPECT_EQ(v.barRow(), 20);
  EXPECT_FALSE(v.f.console.cursorShape().visible());
}

TEST(EditScreen, EnterAloneRemovesThePassword) {
  EditScreenTest t;
  t.robot(1).password = "old";
  // The first Enter opens the prompt and the second confirms an empty entry, which replaces the
  // old password and does not keep it. Esc then ends the screen so that open returns.
  give(t.f, {Up, Up, Up, Enter, Enter, Esc});
  t.open();
  EXPECT_EQ(t.robot(1).password, "");
}

TEST(EditScreen, PrintAsksInTheBottomLineAndTheAnsweringKeyActsOnThePanel) {
  EditScreenTest t;
  // Two Ups wrap from row 12 over 22 to row 21, Print Out Kelvor.
  give(t.f, {Up, Up, Enter});
  t.openAndWait();
  EXPECT_EQ(t.f.text(23, 2, 33), "    Is the printer ready?       ");

  EditScreenTest u;
  // Enter answers the question and then chooses the print entry again.
  give(u.f, {Up, Up, Enter, Enter, 'y'});
  u.openAndWait();
  // Only the first 19 characters are compared: the line break, the label and the name.
  EXPECT_EQ(u.printer.printed.substr(0, 19), "\r\nName:        TANK");
  EXPECT_EQ(u.printer.writes, 24);
  EXPECT_EQ(u.f.text(23, 2, 33), std::string(32, ' '));
  // The final y means nothing to the panel, so the bar has not moved from the print entry.
  EXPECT_EQ(u.barRow(), 21);
}

TEST(AdjustAttribute, LimitsOfTheTrade) {
  struct Case {
    int credits, value, creditDelta, valueDelta, creditsAfter, valueAfter;
  };
  for (const Case& c : {Case{1, 99, -1, +1, 0, 100}, Case{0, 50, -1, +1, 0, 50}, Case{-5, 50, -1, +1, -5, 50},
                        Case{10, 100, -1, +1, 10, 100}, Case{10, 1, +1, -1, 11, 0}, Case{10, 0, +1, -1, 10, 0},
                        Case{32767, 5, +1, -1, -32768, 4}}) {
    Robot r = testing::buildRobot({.credits = c.credits, .firepower = c.value});
    adjustAttribute(r, r.firepower, c.creditDelta, c.valueDelta);
    EXPECT_EQ(r.credits, c.creditsAfter) << c.credits << " " << c.value;
    EXPECT_EQ(r.firepower, c.valueAfter) << c.credits << " " << c.value;
  }
}

}  // namespace
}  // namespace kelvors
