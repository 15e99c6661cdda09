// Where an installed game finds its data and keeps the player's robots.
//
// An installation puts the programs in <prefix>/bin and the data (the
// picture file, the sample robots) in <prefix>/share/kelvors; the data
// folder is found from the running program's own file, so an installation
// can be moved or made under any prefix. A game started from the desktop
// menu works in a folder of the player's own, where the sample robots are
// offered.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvors {

// The installed data folder of the running program, when there is one (a
// program run from its build folder has none).
std::optional<std::filesystem::path> installedDataFolder();

// The installed game's sample robots, the data folder's robots/, when there
// is such a folder. The programs look there for a robot named on their
// command line that the current folder does not have.
std::optional<std::filesystem::path> installedRobotFolder();

// The data folder of a program at `program`, found at `relative` from the
// program's folder.
std::optional<std::filesystem::path> dataFolderBeside(const std::filesystem::path& program,
                                                      const std::filesystem::path& relative);

// The player's robot folder: $XDG_DATA_HOME/kelvors, or, when that is unset
// or not an absolute path, $HOME/.local/share/kelvors. Nothing when HOME is
// not an absolute path either. The folder is not made here.
std::optional<std::filesystem::path> userRobotFolder(const char* xdgDataHome, const char* home);

// Makes the player's robot folder when it is missing, below the folder the
// variable names ($XDG_DATA_HOME, or $HOME), which must already be there: a
// home that does not exist is a mistake of the set-up, never made here. On
// failure gives nothing and the message.
std::optional<std::filesystem::path> makeUserRobotFolder(const char* xdgDataHome, const char* home, std::string& error);

// Copies every robot file (*.KEL) of `samples` that `folder` does not have,
// whatever the case of either name; never replaces a file. Gives the names
// of the files copied.
std::vector<std::string> offerSampleRobots(const std::filesystem::path& samples, const std::filesystem::path& folder);

}  // namespace kelvors
