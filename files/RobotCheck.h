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

#include <string>

namespace kelvors {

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
