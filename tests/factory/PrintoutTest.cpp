#include "factory/Printout.h"

#include <gtest/gtest.h>

#include <string>

#include "WorkshopFixture.h"
#include "tests/support/RobotBuilder.h"

namespace kelvors {
namespace {

using testing::give;
using testing::Workshop;
using namespace testing::caseKeys;

Robot sampleRobot() {
  return testing::buildRobot({.inUse = 1,
                              .name = "TANK",
                              .password = "secret",
                              .credits = 1500,
                              .armor = 5,
                              .firepower = 100,
                              .maxCream = -7,
                              .maxEnergy = 0,
                              .maxMemory = 4,
                              .maxRockets = -100,
                              .rocketRange = 9,
                              .winnings = 12,
                              .lines = {{1, "Move  "}, {4, "Fire"}}});
}

const std::string SamplePrintout =
    "\r\n"
    "Name:        TANK\r\n"
    "Credits:     1500\r\n"
    "Armor:         5\r\n"
    "Firepower:   100\r\n"
    "Max Cream:    -7\r\n"
    "Max Energy:    0\r\n"
    "Max Memory:    4\r\n"
    "Max Rockets: -100\r\n"
    "Rocket Range:  9\r\n"
    "Winnings:     12\r\n"
    "\r\n"
    "  1  Move  \r\n"
    "  2  \r\n"
    "  3  \r\n"
    "  4  Fire\r\n";

struct PrintTest : Workshop {
  PrintTest() {
    robot(2) = sampleRobot();
    f.console.window(2, 23, 33, 23);
  }
  void print() { printRobot(game, 2); }
};

TEST(Printout, IsSentByteForByteWithoutThePassword) {
  PrintTest t;
  give(t.f, {'y'});
  t.print();
  EXPECT_EQ(t.printer.printed, SamplePrintout);
  EXPECT_EQ(t.printer.printed.find("secret"), std::string::npos);
  EXPECT_EQ(t.f.text(23, 2, 33), "    Is the printer ready?       ");
  EXPECT_EQ(t.f.keyboard.readKey(), 'y') << "the answer stays for the edit screen";
}

TEST(Printout, EmptyProgramEndsAfterTheWinnings) {
  Robot r = sampleRobot();
  r.program[1].clear();
  r.program[4].clear();
  const auto lines = printoutLines(r);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines.back(), "");
  EXPECT_EQ(lines[10], "Winnings:     12");

  r.program[100] = "  END  ";
  const auto full = printoutLines(r);
  ASSERT_EQ(full.size(), 112u);
  EXPECT_EQ(full[12], "  1  ");
  EXPECT_EQ(full.back(), "100    END  ");
}

TEST(Printout, EscapeStillPrints) {
  PrintTest t;
  give(t.f, {Esc});
  t.print();
  EXPECT_EQ(t.printer.printed, SamplePrintout);
  EXPECT_EQ(t.f.keyboard.readKey(), key::Esc);
}

TEST(Printout, NotReadySendsNothingAndSaysSo) {
  PrintTest t;
  t.printer.isReady = false;
  give(t.f, {'y', 'z'});
  t.print();
  EXPECT_EQ(t.printer.writes, 0);
  EXPECT_EQ(t.bells, 1);
  EXPECT_EQ(t.f.text(23, 2, 33), "The printer isn't ready!        ");
  EXPECT_EQ(t.f.keyboard.readKey(), 'z') << "the key that answered the message stays";
}

TEST(Printout, AFailedWriteStopsThePrintoutAndSaysPrinterError) {
  PrintTest t;
  // Each line is a write of its own: the blank line, Name and Credits get through, and the fourth,
  // Armor, fails.
  t.printer.failingWrite = 4;
  give(t.f, {'y', 'z'});
  t.print();
  EXPECT_EQ(t.printer.printed, "\r\nName:        TANK\r\nCredits:     1500\r\n");
  EXPECT_EQ(t.bells, 1);
  EXPECT_EQ(t.f.text(23, 2, 33), "Printer error!                  ");
  EXPECT_EQ(t.f.keyboard.readKey(), 'z');
}

}  // namespace
}  // namespace kelvors
