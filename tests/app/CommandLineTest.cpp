/*
 * Runs applyCommandLine against a scripted keyboard and terminal and checks what a failed load
 * prints and leaves alone, and which turn delay a speed option gives. The load case ends in a
 * thrown ProgramExit instead of a real exit, so the test can go on to look at the output and the
 * roster slot.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include "../files/FilesFixture.h"
#include "../ui/FrontendFixture.h"

namespace kelvors {
namespace {

class CommandLine : public files_test::FilesFixture {
 protected:
  testing::TestHost host{io};
  Session session{host};
  testing::ScriptedKeyboard terminal;
};

TEST_F(CommandLine, TheLoadersReportGoesToStandardOutputAndTakesItsKeyFromTheTerminal) {
  put("ROBO.KEL", "whatever");
  terminal.later("xy");
  keyboard.type("k");
  try {
    applyCommandLine(game, session, {"/L", "ROBO.KEL"}, terminal);
    FAIL() << "the load failure ends the program";
  } catch (const testing::ProgramExit& exit) {
    EXPECT_EQ(exit.code, 1);
  }
  EXPECT_EQ(out.written, "Loading ROBO.KEL.\n\aFile not found!\nPress a key.\nLoad failure.  Arborting Kelvors.\n");
  // One key from the terminal; the game's keyboard and screen untouched.
  EXPECT_EQ(terminal.toCome().size(), 1u);
  EXPECT_EQ(keyboard.waiting().size(), 1u);
  EXPECT_EQ(screenText().find("File not found!"), std::string::npos);
  EXPECT_EQ(slot(1).inUse, 0);
}

TEST_F(CommandLine, SpeedKeepsItsTenthsExactly) {
  // The tenths come from the digits, not from a binary fraction.
  for (const auto& [value, delay] : {std::pair{"/S0.3", 997},
                                     {"/S57.39", 427},
                                     {"/S+100", 0},
                                     {"/S-0", 1000},
                                     {"/S00000000000000000000090.0", 100},
                                     {"/S.5", 995},
                                     {"/S5.", 950}}) {
    // The delay is 1000 minus the speed in tenths, and digits after the first decimal are dropped:
    // 57.39 counts as 573 tenths and leaves 427.
    applyCommandLine(game, session, {value}, terminal);
    EXPECT_EQ(state.settings.turnDelay, delay) << value;
  }
}

}  // namespace
}  // namespace kelvors
