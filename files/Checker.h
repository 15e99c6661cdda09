// The program checker: finds, without running a robot, what the game would
// silently do differently from what its author probably meant. It cuts the
// lines with the game's own tokenizer and reads the game's own tables of
// commands, keywords and numbers, so it cannot disagree with the battle.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "files/RobotFile.h"

namespace kelvors {

enum class Severity : std::uint8_t { Warning, Error };

struct Finding {
  Severity severity = Severity::Error;
  // The program line (1-based; past 100 for lines the game drops), or 0
  // for a finding about the robot's parts and credits.
  int line = 0;
  int column = 1;  // 1-based, in the program line
  // For a parts finding, the attribute it is about, in file order (0
  // credits, 1 armor, ... 8 winnings); -1 otherwise.
  int attribute = -1;
  std::string message;
};

// Checks a robot as written: `robot.program` holds every program line as it
// stands in its file, whole, also lines longer than 40 characters and past
// the hundredth (files are read with ProgramReading::AsWritten). Findings
// come in order of line and column, the parts first.
//
// Errors: what surely runs otherwise than written (an unknown command or
// operand, missing or extra operands, a missing relation, unmatched blocks,
// jumps outside the program or past the robot's memory, lines that never
// run or that the game cuts off, a RETURN no GOSUB can lead to, a command
// the robot has no parts for, parts beyond what its credits can buy).
// Warnings: what works but perhaps not as meant (a token cut at 20
// characters, a number outside 16 bits, a REPEAT no UNTIL comes back to).
std::vector<Finding> checkRobot(const RobotFileData& robot);

}  // namespace kelvors
