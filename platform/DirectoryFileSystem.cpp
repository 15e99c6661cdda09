#include "platform/DirectoryFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace kelvors {

namespace fs = std::filesystem;

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

bool isRegularFile(const fs::path& p) {
  std::error_code ec;
  return fs::is_regular_file(p, ec);
}

// Writes all of `content` to `fd`, going on after short writes and signals.
bool writeAll(FileCalls& calls, int fd, std::string_view content) {
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    const long n = calls.write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

FileCalls& systemCalls() {
  static FileCalls calls;
  return calls;
}

}  // namespace

int FileCalls::open(const char* path, int flags, unsigned mode) {
  return ::open(path, flags, static_cast<mode_t>(mode));
}
long FileCalls::write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int FileCalls::fchmod(int fd, unsigned mode) { return ::fchmod(fd, static_cast<mode_t>(mode)); }
int FileCalls::fsync(int fd) { return ::fsync(fd); }
int FileCalls::close(int fd) { return ::close(fd); }
int FileCalls::rename(const char* from, const char* to) { return ::rename(from, to); }
int FileCalls::unlink(const char* path) { return ::unlink(path); }

DirectoryFileSystem::DirectoryFileSystem(fs::path folder) : folder_(std::move(folder)), calls_(&systemCalls()) {}
DirectoryFileSystem::DirectoryFileSystem(fs::path folder, FileCalls& calls)
    : folder_(std::move(folder)), calls_(&calls) {}

std::optional<std::string> DirectoryFileSystem::resolve(std::string_view name) const {
  if (!isPlainFileName(name)) return std::nullopt;
  const std::string wanted(name);
  if (isRegularFile(folder_ / wanted)) return wanted;

  // Several files may differ only in case; the first by name wins so that
  // the choice does not depend on the order the folder happens to list.
  std::optional<std::string> best;
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string candidate = it->path().filename().string();
    if (!sameIgnoringCase(candidate, wanted)) continue;
    if (!isRegularFile(it->path())) continue;
    if (!best || candidate < *best) best = candidate;
  }
  return best;
}

bool DirectoryFileSystem::readable(std::string_view name) const {
  const auto found = resolve(name);
  if (!found) return false;
  const int fd = ::open((folder_ / *found).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::optional<std::string> DirectoryFileSystem::readAll(std::string_view name) const {
  const auto found = resolve(name);
  if (!found) return std::nullopt;
  std::ifstream in(folder_ / *found, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(buffer).str();
}

bool DirectoryFileSystem::writeAtomic(std::string_view name, std::string_view content) {
  if (!isPlainFileName(name)) return false;
  const std::string target = resolve(name).value_or(std::string(name));
  const fs::path targetPath = folder_ / target;

  // A file that exists keeps its permissions; a new one gets the usual ones
  // (the process umask applies through open()).
  struct stat old {};
  const bool hadOld = ::stat(targetPath.c_str(), &old) == 0;

  fs::path tempPath;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tempPath = folder_ / ("." + target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(tempCounter_++));
    fd = calls_->open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  bool ok = writeAll(*calls_, fd, content);
  if (ok && hadOld) ok = calls_->fchmod(fd, old.st_mode & 07777) == 0;
  if (ok) ok = calls_->fsync(fd) == 0;
  if (calls_->close(fd) != 0) ok = false;
  if (ok) ok = calls_->rename(tempPath.c_str(), targetPath.c_str()) == 0;
  if (!ok) {
    calls_->unlink(tempPath.c_str());
    return false;
  }

  // Make the rename itself durable; a failure here leaves a complete file
  // either way, so it is not reported.
  const int dirFd = calls_->open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (dirFd >= 0) {
    calls_->fsync(dirFd);
    calls_->close(dirFd);
  }
  return true;
}

std::vector<std::string> DirectoryFileSystem::list(std::string_view pattern) const {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    std::string entry = it->path().filename().string();
    if (matchesPattern(entry, pattern)) names.push_back(std::move(entry));
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool writeFileAtomic(const std::filesystem::path& path, std::string_view content) {
  DirectoryFileSystem folder(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
  return folder.writeAtomic(path.filename().string(), content);
}

}  // namespace kelvors
