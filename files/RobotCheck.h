// The program checker run on a robot named on the command line: its
// findings as lines that editors and build tools read,
//
//   FILE:LINE:COLUMN: error: message
//   FILE:LINE:COLUMN: warning: message
//
// with FILE as given and LINE the line of that file: for a source text the
// text's own line, for a robot file the file line that holds the program
// line or the attribute.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/Parts.h"
#include "files/Checker.h"
#include "files/RobotFile.h"
#include "files/RobotLocate.h"

namespace kelvors {

// A finding at the line of the robot's own text (its source text's line, or
// the robot file's line).
struct LocatedFinding {
  int line = 1;
  int column = 1;
  Severity severity = Severity::Error;
  std::string message;
};

struct RobotBytesCheck {
  bool read = false;                                      // the game reads these bytes as a robot
  bool source = false;                                    // they are a source text
  RobotFileData data;                                     // as written, when read
  std::array<int, RobotFileAttributes> attributeLines{};  // a source's line of each part, 0 when absent
  std::vector<LocatedFinding> findings;
};

// The checker's findings on a robot's bytes, each at its line; bytes the
// game refuses are one error.
RobotBytesCheck checkRobotBytes(RobotFileKind kind, std::string_view bytes);

// The line that holds part `attribute` (file order) in the checked text.
int attributeLine(const RobotBytesCheck& check, int attribute);

struct CheckReport {
  std::string text;  // one line per finding, each ended by "\n"
  int errors = 0;
  int warnings = 0;
};

// Checks the robot `argument` names (a robot file or a source text, as
// kelvors-robot and kelvors-arena find them). A file that cannot be read
// or that the game refuses is one error. With `errorsOnly` warnings are
// counted but not written.
CheckReport checkNamedRobot(const std::string& argument, bool errorsOnly);

// Checks a robot source text already read; `file` names it in the lines.
CheckReport checkSourceText(const std::string& file, const std::string& bytes, bool errorsOnly);

}  // namespace kelvors
