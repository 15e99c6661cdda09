// A robot named on a tool's command line: a robot file (NAME.KEL, or just
// NAME when that file exists) or a robot source text, found whatever the
// case of its name on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/Robot.h"

namespace kelvors {

enum class RobotFileKind : std::uint8_t { RobotFile, Source };

// The largest robot source read: a source holds a few parts and at most a
// hundred program lines, so a mebibyte leaves room for any comments a
// player writes and refuses a file that is plainly no robot before it
// costs more than that.
inline constexpr std::size_t RobotSourceLimit = 1024 * 1024;

struct NamedRobot {
  RobotFileKind kind = RobotFileKind::Source;
  // The robot's name: the file's base name, at most 8 characters, as the
  // game names a loaded robot.
  std::string name;
  // The file as it stands; of a robot file only what the reader looks at
  // (RobotFileReadLimit bytes).
  std::string bytes;
};

// Finds and reads the robot `argument` names. A bare name (no folder) that
// the current folder has no robot of is looked for in `samples` as well.
// On failure gives nothing and a message that starts with the argument.
std::optional<NamedRobot> readNamedRobot(const std::string& argument, std::string& error,
                                         const std::optional<std::filesystem::path>& samples);
// The same with the installed game's sample robots (installedRobotFolder).
std::optional<NamedRobot> readNamedRobot(const std::string& argument, std::string& error);

// The record of a robot file's or a robot source's bytes, named `name`, as
// the game loads it: every reader of robots (the files, the replays, the
// tools, a server) makes its robots here. On failure gives nothing and the
// reason, for the caller to say whose.
std::optional<Robot> robotFromBytes(RobotFileKind kind, std::string_view bytes, std::string_view name,
                                    std::string& error);

// Why `name` cannot be a robot's name, or nothing when it can. A robot's
// name becomes a file name in the game's folder, so it must be one plain
// name the game can type back: no dot, no blank, no separator.
std::string robotNameProblem(std::string_view name);

// The robot a tool's command-line word names, made from its file; the
// message on failure starts with the word.
std::optional<Robot> loadRobot(const std::string& argument, std::string& error);

}  // namespace kelvors
