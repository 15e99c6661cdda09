// A robot named on a tool's command line: a robot file (NAME.KEL, or just
// NAME when that file exists) or a robot source text, found whatever the
// case of its name on disk.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/Robot.h"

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

// The record of a robot file's or a robot source's bytes, named `name`, as
// the game loads it: every reader of robots (the files, the replays, the
// tools, a server) makes its robots here. On failure gives nothing and the
// reason, for the caller to say whose.
std::optional<Robot> robotFromBytes(RobotFileKind kind, std::string_view bytes, std::string_view name,
                                    std::string& error);

// The robot a tool's command-line word names, made from its file; the
// message on failure starts with the word.
std::optional<Robot> loadRobot(const std::string& argument, std::string& error);

}  // namespace kelvors
