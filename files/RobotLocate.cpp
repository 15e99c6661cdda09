#include "files/RobotLocate.h"

#include <cctype>
#include <filesystem>
#include <string_view>

#include "core/Robot.h"
#include "files/RobotFile.h"
#include "files/RobotSource.h"
#include "platform/DirectoryFileSystem.h"

namespace kelvors {

namespace {

bool endsWithKel(std::string_view name) {
  if (name.size() < RobotFileExtension.size()) return false;
  std::string tail(name.substr(name.size() - RobotFileExtension.size()));
  for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return tail == RobotFileExtension;
}

}  // namespace

std::optional<NamedRobot> readNamedRobot(const std::string& argument, std::string& error) {
  const std::filesystem::path path(argument);
  const std::string file = path.filename().string();
  if (file.empty() || file == "." || file == "..") {
    error = argument + ": not a file name";
    return std::nullopt;
  }
  const DirectoryFileSystem folder(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
  const std::size_t dot = file.rfind('.');
  const bool hasDot = dot != std::string::npos;

  NamedRobot robot;
  robot.name = clipText(hasDot ? file.substr(0, dot) : file, NameMax);
  std::optional<std::string> found;
  if (!hasDot || endsWithKel(file)) {
    found = folder.resolve(hasDot ? file : file + std::string(RobotFileExtension));
    if (found) robot.kind = RobotFileKind::RobotFile;
    if (!found && hasDot) {
      error = argument + ": " + std::string(loadStatusMessage(LoadStatus::NotFound));
      return std::nullopt;
    }
  }
  if (!found) found = folder.resolve(file);
  if (!found) {
    error = argument + ": no such robot file or source";
    return std::nullopt;
  }
  std::optional<std::string> bytes = folder.readAll(*found);
  if (!bytes) {
    error = argument + ": cannot be read";
    return std::nullopt;
  }
  robot.bytes = std::move(*bytes);
  return robot;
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

}  // namespace kelvors
