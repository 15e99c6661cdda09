#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/Checker.h"
#include "tests/support/RobotBuilder.h"

namespace kelvors {
namespace {

// A robot bought within its 150 credits, so that only the program speaks.
RobotFileData robotWith(std::vector<std::string> program, int maxMemory = 20) {
  return testing::robotFile({.credits = 20,
                             .armor = 20,
                             .firepower = 20,
                             .maxCream = 10,
                             .maxEnergy = 30,
                             .maxMemory = maxMemory,
                             .maxRockets = 20,
                             .rocketRange = 10,
                             .program = std::move(program)});
}

// Writes one line for each finding, in the order given. An empty list becomes "(nothing)", so that
// a failed comparison shows readable text on both sides.
std::string describe(const std::vector<Finding>& findings) {
  std::string out;
  for (const Finding& f : findings) {
    out += std::to_string(f.line) + ":" + std::to_string(f.column) + ": " +
           (f.severity == Severity::Error ? "error: " : "warning: ") + f.message + "\n";
  }
  return out.empty() ? "(nothing)\n" : out;
}

struct Case {
  std::string what;
  RobotFileData robot;
  // Counted from 1; 0 marks a finding about the parts or credits, which belongs to no program
  // line.
  int line;
  // Counted from 1 with leading blanks included: the semicolon of "  ; go" stands at 3.
  int column;
  Severity severity;
  std::string message;  // a part of the message that must be there
};

constexpr Severity E = Severity::Error;
constexpr Severity W = Severity::Warning;

// Each kind of finding, shown by the smallest program that has it: exactly
// one finding, at this line and column.
std::vector<Case> findingCases() {
  std::vector<Case> cases = {
      {"unknown command", robotWith({"MOVE", "MOVEE"}), 2, 1, E, "unknown command \"MOVEE\""},
      {"comment line", robotWith({"  ; go"}), 1, 3, E, "has no comments"},
      {"numbered line", robotWith({"10 MOVE"}), 1, 1, E, "write no numbers in front"},
      {"misspelt sensor", robotWith({"TURN rihgt"}), 1, 6, E,
       "unknown operand \"RIHGT\"; the game reads it as variable R"},
      {"operand that is no word", robotWith({"TURN 5X"}), 1, 6, E, "unknown operand \"5X\"; the game reads 0"},
      {"arithmetic in an operand", robotWith({"A = B+1"}), 1, 5, E, "use ADD or SUBTRACT"},
      {"number beyond 31 bits", robotWith({"A = 99999999999"}), 1, 5, E, "too large; the game reads 0"},
      {"number outside 16 bits", robotWith({"A = 40000"}), 1, 5, W, "the game reads it as -25536"},
      {"token cut at 20", robotWith({"A = 000000000000000000007"}), 1, 25, W,
       "cut to its first 20 characters, \"00000000000000000000\""},
      {"missing operand", robotWith({"GOTO"}), 1, 5, E, "GOTO needs a line number"},
      {"missing second operand", robotWith({"SEND 5"}), 1, 7, E, "SEND needs a robot name after \"5\""},
      {"operand to a command that takes none", robotWith({"MOVE 3"}), 1, 6, E,
       "MOVE takes no operands; \"3\" is ignored"},
      {"one operand too many", robotWith({"TURN 2 3"}), 1, 8, E, "TURN takes 1 operand; \"3\" is ignored"},
      {"sixth token", robotWith({"SCAN 1 2 A B"}), 1, 12, E, "SCAN takes 3 operands"},
      {"assignment without a value", robotWith({"A ="}), 1, 4, E, "\"A =\" needs a value"},
      {"assignment with two values", robotWith({"A = 1 2"}), 1, 7, E, "sets one value; \"2\" is ignored"},
      {"assignment to no variable", robotWith({"5 = 3"}), 1, 1, E, "\"5\" names no variable"},
      {"long variable name", robotWith({"COUNT = 5"}), 1, 1, E, "is not a variable: variables are @ and A to Z"},
      {"command word as a variable", robotWith({"ADD AHEAD 1"}), 1, 5, E, "the game uses A"},
      {"missing relation", robotWith({"IF A", "ENDIF"}), 1, 5, E, "IF needs a relation"},
      {"wrong relation", robotWith({"REPEAT", "UNTIL A ! 5"}), 2, 9, E, "\"!\" is not a relation"},
      {">= is no relation", robotWith({"IF A >= 5", "ENDIF"}), 1, 6, E, "compares A > 0"},
      {"<= is no relation", robotWith({"IF A<=5", "ENDIF"}), 1, 5, E, "\"<=\" is not a relation"},
      {"IF without ENDIF", robotWith({"IF A = 1", "MOVE"}), 1, 1, E, "IF without ENDIF"},
      {"ENDIF without IF", robotWith({"MOVE", "ENDIF"}), 2, 1, E, "ENDIF without IF"},
      {"nested IF one ENDIF short", robotWith({"IF A = 1", "IF B = 1", "ENDIF"}), 1, 1, E, "IF without ENDIF"},
      {"UNTIL without REPEAT", robotWith({"MOVE", "UNTIL A = 1"}), 2, 1, E, "UNTIL without REPEAT"},
      {"REPEAT without UNTIL", robotWith({"REPEAT", "MOVE"}), 1, 1, W, "REPEAT without UNTIL"},
      {"GOTO 0", robotWith({"GOTO 0"}), 1, 6, E, "GOTO 0 is ignored"},
      {"GOTO 101", robotWith({"GOTO 101"}), 1, 6, E, "lines are numbered 1 to 100"},
      {"GOSUB -3", robotWith({"GOSUB -3"}), 1, 7, E, "GOSUB -3 is ignored"},
      {"GOTO past the memory", robotWith({"MOVE", "GOTO 5"}, 2), 2, 6, E, "GOTO 5 leads to line 1"},
      {"GOSUB past the memory", robotWith({"GOSUB 9", "RETURN"}, 2), 1, 7, E, "GOSUB 9 leads to line 1"},
      {"lines past the memory", robotWith({"MOVE", "FIRE", "  TURN 1", "", "MOVE"}, 2), 3, 3, E,
       "lines 3 to 5 never run: with max memory 2 the robot runs lines 1 to 2"},
      {"no memory", robotWith({"MOVE", "FIRE"}, 0), 2, 1, E, "line 2 never runs: with max memory 0"},
      {"line longer than 40", robotWith({"A = 1" + std::string(36, ' ') + "2"}), 1, 41, E,
       "42 characters long; the game keeps the first 40"},
      {"RETURN without any GOSUB", robotWith({"MOVE", "RETURN"}), 2, 1, E, "RETURN can never follow a GOSUB"},
      // A GOSUB whose subroutine never ends cannot lead to the RETURN.
      {"RETURN only before a GOSUB", robotWith({"RETURN", "GOSUB 3", "GOTO 3"}), 1, 1, E,
       "RETURN can never follow a GOSUB"},
      {"SETAIM 8", robotWith({"SETAIM 8"}), 1, 8, E, "SETAIM 8 is ignored: directions are 0 to 7"},
      {"SCAN off the arena", robotWith({"SCAN 16 2 A"}), 1, 6, E, "column 16 is outside the arena"},
      {"SCAN below the arena", robotWith({"SCAN 1 14 A"}), 1, 8, E, "row 14 is outside the arena"},
      {"SCAN into no variable", robotWith({"SCAN 1 1 5"}), 1, 10, E, "\"5\" names no variable"},
      {"SEND to a name too long", robotWith({"SEND 1 Ironclads"}), 1, 8, E, "longer than a robot name"},
  };

  // These robots need a part changed after robotWith, so they are built one by one. Taking a part
  // away only lowers the total, which stays within 150.
  RobotFileData unarmed = robotWith({"FIRE"});
  unarmed.maxRockets = 0;
  cases.push_back({"FIRE without rockets", unarmed, 1, 1, E, "FIRE does nothing: the robot has no rockets"});
  RobotFileData dry = robotWith({"SPILL"});
  dry.maxCream = 0;
  cases.push_back({"SPILL without cream", dry, 1, 1, E, "SPILL does nothing"});

  RobotFileData tooMany = robotWith(std::vector<std::string>(101, "MOVE"), 100);
  tooMany.credits = tooMany.armor = tooMany.firepower = tooMany.maxCream = tooMany.maxRockets = 0;
  cases.push_back({"101 lines", tooMany, 101, 1, E, "the game reads 100 program lines"});

  // Parts: 150 credits to start, one credit a point, one more per win.
  RobotFileData rich = robotWith({"MOVE"});
  rich.credits = 21;  // the parts cost 130
  cases.push_back(
      {"parts and credits over 150", rich, 0, 1, E, "the parts cost 130 credits and 21 are left, 151 in all"});
  // 101 armor, 30 energy and 1 memory come to 132, so the limit for a single part is broken but
  // not the total.
  RobotFileData thick = robotWith({"MOVE"}, 1);
  thick.armor = 101;
  thick.credits = thick.firepower = thick.maxCream = thick.maxRockets = thick.rocketRange = 0;
  cases.push_back({"part over 100", thick, 0, 1, E, "armor is 101; parts are bought from 0 to 100"});
  RobotFileData owing = robotWith({"MOVE"});
  owing.credits = -1;
  cases.push_back({"credits below 0", owing, 0, 1, E, "credits are -1"});
  RobotFileData flat = robotWith({"MOVE"});
  flat.maxEnergy = 0;
  cases.push_back({"no energy", flat, 0, 1, E, "destroyed before its first turn"});
  return cases;
}

TEST(Checker, EachFaultIsFoundAtItsLineAndColumn) {
  for (const Case& c : findingCases()) {
    const std::vector<Finding> findings = checkRobot(c.robot);
    // A wrong count stops the test here, because findings[0] below needs a finding to exist. The
    // checks after it let the test go on, so one bad case shows its other differences too.
    ASSERT_EQ(findings.size(), 1u) << c.what << ":\n" << describe(findings);
    const Finding& f = findings[0];
    EXPECT_EQ(f.line, c.line) << c.what;
    EXPECT_EQ(f.column, c.column) << c.what;
    EXPECT_EQ(f.severity, c.severity) << c.what;
    EXPECT_NE(f.message.find(c.message), std::string::npos) << c.what << ": " << f.message;
  }
}

TEST(Checker, PartsFindingsNameTheirAttribute) {
  RobotFileData robot = robotWith({"MOVE"});
  robot.rocketRange = 200;
  robot.maxEnergy = 0;
  robot.credits = 0;
  const std::vector<Finding> findings = checkRobot(robot);
  ASSERT_EQ(findings.size(), 3u) << describe(findings);
  // rocket range (7) and max energy (4) break their own rules; together
  // the parts cost 20 + 20 + 10 + 0 + 20 + 20 + 200 = 290, too much (0).
  std::vector<int> attributes;
  for (const Finding& f : findings) attributes.push_back(f.attribute);
  // The order is part of the test: the part above 100 comes first, then the total, then the
  // missing energy.
  EXPECT_EQ(attributes, (std::vector<int>{7, 0, 4})) << describe(findings);
}

TEST(Checker, WinningsRaiseWhatARobotMayHaveBought) {
  RobotFileData veteran = robotWith({"MOVE"});
  veteran.credits = 40;  // 130 + 40 = 170 = 150 + 20 wins
  veteran.winnings = 20;
  EXPECT_EQ(describe(checkRobot(veteran)), "(nothing)\n");
  // 130 + 41 = 171 is one more than 150 + 20, so both sides of the limit are tested.
  veteran.credits = 41;
  EXPECT_EQ(checkRobot(veteran).size(), 1u);
}

// Programs the game runs as they read: the checker stays silent.
TEST(Checker, SoundProgramsGiveNothing) {
  const std::vector<std::vector<std::string>> programs = {
      // The built-in robot, with its mixed case.
      {"Move", "Spill", "Fire", "Turn Random"},
      // Blocks nested and side by side, and a loop around them.
      {"REPEAT", "IF AHEAD = KELVOR", "FIRE", "IF ROCKETSUPPLY < 1", "SPILL", "ENDIF", "ENDIF", "IF AHEAD <> NOTHING",
       "TURN 2", "ENDIF", "MOVE", "UNTIL 0 = 1"},
      // Subroutines, a jump by variable, the message buffer and SEND.
      {"GOSUB 5", "@ = GETBUFFER", "SEND 7 computer", "GOTO 1", "ADD A 1", "SUBTRACT B -2", "SCAN GETX GETY C",
       "RETURN"},
      {"A = RANDOM", "GOTO A"},
      // Keywords in every place a value goes, and blank lines.
      {"SETAIM NORTHWEST", "", "PRINT KELVORCOUNT", "   ", "TURN -1", "WAIT", "BEEP", "CLEAR", "BACKUP", "DONE"},
      // Numbers at the ends of 16 bits.
      {"A = -32768", "B = 32767", "IF A < B", "GOTO 1", "ENDIF"},
  };
  for (const auto& program : programs) {
    EXPECT_EQ(describe(checkRobot(robotWith(program))), "(nothing)\n") << program[0];
  }
  // The built-in robot itself: 14 lines of memory, four used.
  RobotFileData computer = robotWith({"Move", "Spill", "Fire", "Turn Random"}, 14);
  computer.credits = 0;
  // Five parts of 14, 16 energy and 14 memory come to 100, well within 150.
  computer.armor = computer.firepower = computer.maxCream = computer.maxRockets = computer.rocketRange = 14;
  computer.maxEnergy = 16;
  EXPECT_EQ(describe(checkRobot(computer)), "(nothing)\n");
}

TEST(Checker, FindingsComeInLineOrderWithTheLineNamed) {
  const std::vector<Finding> findings = checkRobot(robotWith({"IF A = 1", "MOVEE", "TURN X Y", "GOTO 30"}, 4));
  ASSERT_EQ(findings.size(), 4u) << describe(findings);
  EXPECT_EQ(findings[0].line, 1);
  EXPECT_EQ(findings[1].line, 2);
  EXPECT_EQ(findings[2].line, 3);
  EXPECT_EQ(findings[3].line, 4);
  EXPECT_NE(findings[3].message.find("last line is 4"), std::string::npos) << findings[3].message;
}

}  // namespace
}  // namespace kelvors
