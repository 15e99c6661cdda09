// A robot named on a tool's command line: a robot file (NAME.KEL, or just
// NAME when that file exists) or a robot source text, found whatever the
// case of its name on disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kelvors {

enum class RobotFileKind : std::uint8_t { RobotFile, Source };

struct NamedRobot {
  RobotFileKind kind = RobotFileKind::Source;
  // The robot's name: the file's base name, at most 8 characters, as the
  // game names a loaded robot.
  std::string name;
  std::string bytes;  // the file as it stands
};

// Finds and reads the robot `argument` names. On failure gives nothing and
// a message that starts with the argument.
std::optional<NamedRobot> readNamedRobot(const std::string& argument, std::string& error);

}  // namespace kelvors
