#include "platform/InstallFolders.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "platform/DirectoryFileSystem.h"

#ifndef KELVORS_DATA_FROM_BIN
#define KELVORS_DATA_FROM_BIN "../share/kelvors"
#endif

namespace kelvors {

namespace fs = std::filesystem;

namespace {

bool endsWithKel(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return tail == ".KEL";
}

}  // namespace

std::optional<fs::path> dataFolderBeside(const fs::path& program, const fs::path& relative) {
  std::error_code ec;
  const fs::path folder = (program.parent_path() / relative).lexically_normal();
  if (!fs::is_directory(folder, ec)) return std::nullopt;
  return folder;
}

std::optional<fs::path> installedDataFolder() {
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  return dataFolderBeside(program, KELVORS_DATA_FROM_BIN);
}

std::optional<fs::path> installedRobotFolder() {
  const std::optional<fs::path> data = installedDataFolder();
  if (!data) return std::nullopt;
  std::error_code ec;
  const fs::path robots = *data / "robots";
  if (!fs::is_directory(robots, ec)) return std::nullopt;
  return robots;
}

std::optional<fs::path> userRobotFolder(const char* xdgDataHome, const char* home) {
  // Relative paths in these variables are to be ignored, as the desktop's
  // own programs do: they would depend on where the game happens to start.
  if (xdgDataHome != nullptr && fs::path(xdgDataHome).is_absolute()) return fs::path(xdgDataHome) / "kelvors";
  if (home != nullptr && fs::path(home).is_absolute()) return fs::path(home) / ".local" / "share" / "kelvors";
  return std::nullopt;
}

std::optional<fs::path> makeUserRobotFolder(const char* xdgDataHome, const char* home, std::string& error) {
  const std::optional<fs::path> folder = userRobotFolder(xdgDataHome, home);
  if (!folder) {
    error = "KELVORS_DESKTOP needs HOME to be an absolute path";
    return std::nullopt;
  }
  const bool fromXdg = xdgDataHome != nullptr && fs::path(xdgDataHome).is_absolute();
  const fs::path base = fromXdg ? fs::path(xdgDataHome) : fs::path(home);
  std::error_code ec;
  if (!fs::is_directory(base, ec)) {
    error = std::string(fromXdg ? "XDG_DATA_HOME" : "HOME") + " names no folder: " + base.string();
    return std::nullopt;
  }
  fs::create_directories(*folder, ec);
  if (ec || !fs::is_directory(*folder, ec)) {
    error = "cannot make the robot folder " + folder->string();
    return std::nullopt;
  }
  return folder;
}

std::vector<std::string> offerSampleRobots(const fs::path& samples, const fs::path& folder) {
  std::vector<std::string> copied;
  std::error_code ec;
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(samples, ec)) {
    if (entry.is_regular_file(ec) && endsWithKel(entry.path().filename().string())) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  const DirectoryFileSystem own(folder);
  for (const fs::path& file : files) {
    const std::string name = file.filename().string();
    // The player's robot of the same name, in any case, stays as it is.
    if (own.resolve(name)) continue;
    if (fs::copy_file(file, folder / name, fs::copy_options::skip_existing, ec) && !ec) copied.push_back(name);
  }
  return copied;
}

}  // namespace kelvors
