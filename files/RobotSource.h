// The plain-text source form of a robot, for players who write their robots
// in their own editor:
//
//   credits: 10
//   armor: 20
//   firepower: 20
//   max cream: 10
//   max energy: 30
//   max memory: 4
//   max rockets: 20
//   rocket range: 10
//   winnings: 0
//   password: secret
//   program:
//   Move
//   Fire
//
// Attribute lines may come in any order and be left out (they are then 0);
// names are matched without regard to case. Lines starting with "#" before
// "program:" are comments and are skipped. Every line after "program:" is a
// program line as it stands, only its trailing blanks removed.
//
// The text is UTF-8 and is read in the game's characters, code page 437: a
// program line or a password holding a character the game lacks is
// refused with its line and column. "show" writes the characters back in
// UTF-8.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/Robot.h"
#include "files/RobotFile.h"

namespace kelvors {

// What "show" writes in place of a password, which is never printed.
inline constexpr std::string_view HiddenPassword = "(set)";

struct RobotSource {
  RobotFileData data;
  // The line of "password: (set)", as "show" writes it, or 0. The password
  // is then unknown and data.password is empty; a caller that writes a
  // robot file must refuse such a source, one that only runs the robot may
  // go on.
  int hiddenPasswordLine = 0;
  // Where things stand in the text, as 1-based line numbers (0 when not
  // there): each attribute in file order, and program line 1, the line
  // after "program:".
  std::array<int, RobotFileAttributes> attributeLines{};
  int firstProgramLine = 0;
};

struct SourceError {
  int line = 0;    // 1-based line of the text
  int column = 1;  // 1-based, in characters, where the line says more
  std::string message;
};

// Parses a source text. On failure gives nothing and fills `error`. With
// ProgramReading::AsWritten program lines longer than 40 characters and
// lines past the hundredth are kept whole instead of refused, for the
// program checker, which reports them.
std::optional<RobotSource> readRobotSource(std::string_view text, ProgramReading reading, SourceError& error);
// The same as the game takes it; on failure `error` is a message that
// starts with "line N: ".
std::optional<RobotSource> parseRobotSource(std::string_view text, std::string& error);
// The same, put straight into a record as a load would (inUse set, name and
// battle fields untouched, program lines the source lacks emptied).
bool parseRobotSource(std::string_view text, Robot& out, std::string& error);

// The source form of a robot file's contents; a password is shown as
// "password: (set)", an empty one not at all. Lines end with "\n".
std::string formatRobotSource(const RobotFileData& data);

}  // namespace kelvors
