#include "hill/client/Submit.h"

#include <fcntl.h>
#include <httplib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <vector>

#include "files/RobotLocate.h"
#include "hill/client/Url.h"
#include "platform/InstallFolders.h"

namespace kelvors::hill {

namespace {

// "http://host:port/prefix" as the client's "http://host:port" and the
// path the API lies under.
bool splitUrl(const std::string& url, std::string& origin, std::string& prefix) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return false;
  const std::string kind = url.substr(0, scheme);
  if (kind != "http" && kind != "https") return false;
  const std::size_t path = url.find('/', scheme + 3);
  origin = url.substr(0, path);
  prefix = path == std::string::npos ? std::string() : url.substr(path);
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  return origin.size() > scheme + 3;
}

// The file holds a line "URL NAME TOKEN" for each robot, each field with
// its blanks percent-escaped.
std::vector<std::array<std::string, 3>> readTokens(const std::filesystem::path& file) {
  std::vector<std::array<std::string, 3>> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::array<std::string, 3> row;
    if (fields >> row[0] >> row[1] >> row[2]) out.push_back(row);
  }
  return out;
}

}  // namespace

std::optional<std::filesystem::path> tokenFile() {
  const auto folder = userRobotFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (!folder) return std::nullopt;
  return *folder / "hill-tokens";
}

std::string keptToken(const std::filesystem::path& file, const std::string& url, const std::string& name) {
  for (const auto& row : readTokens(file)) {
    if (row[0] == escapeUrl(url) && row[1] == escapeUrl(name)) return row[2];
  }
  return {};
}

bool keepToken(const std::filesystem::path& file, const std::string& url, const std::string& name,
               const std::string& token) {
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::string text;
  for (const auto& row : readTokens(file)) {
    if (row[0] == escapeUrl(url) && row[1] == escapeUrl(name)) continue;
    text += row[0] + " " + row[1] + " " + row[2] + "\n";
  }
  text += escapeUrl(url) + " " + escapeUrl(name) + " " + escapeUrl(token) + "\n";
  // Written beside and renamed over, made readable by the player alone
  // from the start.
  const std::filesystem::path temporary = file.string() + ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0600) == 0;
  std::size_t done = 0;
  while (ok && done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) ok = false;
    done += n > 0 ? static_cast<std::size_t>(n) : 0;
  }
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(temporary.c_str(), file.c_str()) != 0) {
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

int submitRobot(const std::string& url, const std::string& robotArgument, const std::optional<std::string>& nameArg,
                std::ostream& out, std::ostream& err) {
  std::string origin, prefix;
  if (!splitUrl(url, origin, prefix)) {
    err << "kelvors-robot: " << url << ": give the hill as http://HOST:PORT\n";
    return 1;
  }
  std::string error;
  const std::optional<NamedRobot> robot = readNamedRobot(robotArgument, error);
  if (!robot) {
    err << "kelvors-robot: " << error << "\n";
    return 1;
  }
  const std::string name = nameArg ? *nameArg : robot->name;
  if (const std::string problem = robotNameProblem(name); !problem.empty()) {
    err << "kelvors-robot: " << problem << "\n";
    return 1;
  }
  const auto file = tokenFile();
  const std::string token = file ? keptToken(*file, url, name) : std::string();

  httplib::Client client(origin);
  client.set_connection_timeout(10, 0);
  client.set_read_timeout(30, 0);
  client.set_write_timeout(30, 0);
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  const char* type = robot->kind == RobotFileKind::RobotFile ? "application/octet-stream" : "text/plain";
  const auto res = client.Put((prefix + "/api/robots/" + escapeUrl(name)).c_str(), headers, robot->bytes, type);
  if (!res) {
    err << "kelvors-robot: " << url << ": " << httplib::to_string(res.error()) << "\n";
    return 1;
  }
  const nlohmann::json body = nlohmann::json::parse(res->body, nullptr, false);
  const std::string message =
      body.is_object() && body.contains("error") && body["error"].is_string() ? body["error"].get<std::string>() : "";
  if (res->status == 201 || res->status == 200) {
    const int version = body.value("version", 0);
    out << name << " version " << version << " is on the hill at " << url << "\n";
    if (res->status == 201 && body.contains("token") && body["token"].is_string()) {
      const std::string given = body["token"].get<std::string>();
      if (file && keepToken(*file, url, name, given)) {
        out << "Its token is kept in " << file->string() << "\n";
      } else {
        // Shown once: without it no new version can come.
        out << "Keep its token, it is not shown again: " << given << "\n";
      }
    }
    return 0;
  }
  err << "kelvors-robot: the hill refuses " << name << " (" << res->status << "): " << message << "\n";
  if (body.is_object() && body.contains("findings") && body["findings"].is_array()) {
    for (const auto& f : body["findings"]) {
      if (!f.is_object()) continue;
      err << robotArgument << ":" << f.value("line", 0) << ":" << f.value("column", 1) << ": "
          << f.value("severity", std::string("error")) << ": " << f.value("message", std::string()) << "\n";
    }
  }
  if (res->status == 401) err << "kelvors-robot: no token for this name is kept in this account\n";
  return 1;
}

}  // namespace kelvors::hill
