// kelvors-robot's side of the hill: uploading a robot, and keeping the
// token the hill gave for it where only the player can read it, so that
// the next upload of that robot is a new version.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

namespace kelvors::hill {

// The file that keeps the tokens, in the player's data folder; nothing
// when the player has no data folder.
std::optional<std::filesystem::path> tokenFile();

// The token kept for robot `name` on the hill at `url`, or "".
std::string keptToken(const std::filesystem::path& file, const std::string& url, const std::string& name);
// Keeps (or replaces) it, in a file of mode 0600; false when it cannot.
bool keepToken(const std::filesystem::path& file, const std::string& url, const std::string& name,
               const std::string& token);

// Uploads the robot `robotArgument` names (a robot file or a source text)
// to the hill at `url` as `name` (default: the file's base name), and
// reports to `out` and `err`. Gives the exit code.
int submitRobot(const std::string& url, const std::string& robotArgument, const std::optional<std::string>& name,
                std::ostream& out, std::ostream& err);

}  // namespace kelvors::hill
