#include "files/RobotLocate.h"

#include <cctype>
#include <filesystem>
#include <string_view>

#include "core/Robot.h"
#include "files/RobotFile.h"
#include "files/RobotSource.h"
#include "platform/CodePage437.h"
#include "platform/DirectoryFileSystem.h"
#include "platform/InstallFolders.h"

namespace kelvors {

namespace {

bool endsWithKel(std::string_view name) {
  // Without this test the subtraction below would wrap around for a name shorter than the
  // extension, and substr would throw.
  if (name.size() < RobotFileExtension.size()) return false;
  std::string tail(name.substr(name.size() - RobotFileExtension.size()));
  for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return tail == RobotFileExtension;
}

}  // namespace

std::optional<NamedRobot> readNamedRobot(const std::string& argument, std::string& error,
                                         const std::optional<std::filesystem::path>& samples) {
  const std::filesystem::path path(argument);
  const std::string file = path.filename().string();
  if (file.empty() || file == "." || file == "..") {
    error = argument + ": not a file name";
    return std::nullopt;
  }
  const std::size_t dot = file.rfind('.');
  const bool hasDot = dot != std::string::npos;
  const bool robotFileOnly = hasDot && endsWithKel(file);

  NamedRobot robot;
  robot.name = clipText(robotNameFromUtf8(hasDot ? file.substr(0, dot) : file), NameMax);
  // The robot file first (NAME.KEL for a bare NAME), then the file as named.
  auto findIn = [&](const DirectoryFileSystem& folder) -> std::optional<std::string> {
    if (!hasDot || robotFileOnly) {
      std::optional<std::string> found = folder.resolve(hasDot ? file : file + std::string(RobotFileExtension));
      if (found || robotFileOnly) {
        robot.kind = RobotFileKind::RobotFile;
        return found;
      }
    }
    robot.kind = RobotFileKind::Source;
    return folder.resolve(file);
  };
  std::optional<DirectoryFileSystem> folder;
  folder.emplace(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
  std::optional<std::string> found = findIn(*folder);
  // A bare name the current folder has no robot of may be a sample robot;
  // a name with a folder means that folder alone.
  if (!found && !path.has_parent_path() && samples) {
    folder.emplace(*samples);
    found = findIn(*folder);
  }
  if (!found) {
    error = argument + ": " +
            (robotFileOnly ? std::string(loadStatusMessage(LoadStatus::NotFound)) : "no such robot file or source");
    return std::nullopt;
  }
  // A robot file is decided from its start; a source must be whole, and
  // one byte past the bound says that it is not.
  const bool isFile = robot.kind == RobotFileKind::RobotFile;
  FileRead read = folder->readStart(*found, isFile ? RobotFileReadLimit : RobotSourceLimit + 1);
  if (read.status != ReadStatus::Ok) {
    error = argument + ": cannot be read";
    return std::nullopt;
  }
  if (!isFile && read.bytes.size() > RobotSourceLimit) {
    error = argument + ": larger than " + std::to_string(RobotSourceLimit) + " bytes, too large for a robot source";
    return std::nullopt;
  }
  robot.bytes = std::move(read.bytes);
  return robot;
}

std::optional<NamedRobot> readNamedRobot(const std::string& argument, std::string& error) {
  return readNamedRobot(argument, error, installedRobotFolder());
}

std::optional<Robot> robotFromBytes(RobotFileKind kind, std::string_view bytes, std::string_view name,
                                    std::string& error) {
  Robot robot;
  if (kind == RobotFileKind::RobotFile) {
    const RobotFileResult result = parseRobotFile(bytes);
    if (result.status != LoadStatus::Ok) {
      error = std::string(loadStatusMessage(result.status));
      return std::nullopt;
    }
    applyRobotFile(result.data, robot);
  } else if (!parseRobotSource(bytes, robot, error)) {
    return std::nullopt;
  }
  robot.name = std::string(name);
  return robot;
}

std::optional<Robot> loadRobot(const std::string& argument, std::string& error) {
  const std::optional<NamedRobot> named = readNamedRobot(argument, error);
  if (!named) return std::nullopt;
  std::string reason;
  std::optional<Robot> robot = robotFromBytes(named->kind, named->bytes, named->name, reason);
  if (!robot) error = argument + ": " + reason;
  return robot;
}

std::string robotNameProblem(std::string_view name) {
  if (name.empty()) return "the robot name is empty";
  const std::string shown = cp437ToUtf8(name);
  if (name.size() > NameMax) return "the robot name \"" + shown + "\" is longer than 8 characters";
  for (unsigned char c : name) {
    if (c <= 32 || c == 127 || c == '.' || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?')
      return "the robot name \"" + shown + "\" may not hold blanks, dots, path or wildcard characters";
  }
  return {};
}

}  // namespace kelvors
