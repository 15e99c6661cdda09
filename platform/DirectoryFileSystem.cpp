#include "platform/DirectoryFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>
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

// Opens a regular file for reading. O_NONBLOCK keeps the open itself from
// waiting on a named pipe that took the file's place since it was found;
// it changes nothing for a regular file.
int openRegularFile(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Reads from `fd` until the end of the file or `limit` bytes, in blocks, so
// that memory grows only with what is actually there. The block is read
// into a buffer of its own: growing the string first would clear a whole
// block for every read, many times the work of reading a robot file.
FileRead readUpTo(int fd, std::size_t limit) {
  constexpr std::size_t Block = 64 * 1024;
  FileRead result{ReadStatus::Ok, {}};
  std::unique_ptr<char[]> block;
  while (result.bytes.size() < limit) {
    const std::size_t want = std::min(Block, limit - result.bytes.size());
    if (!block) block.reset(new char[Block]);
    const ssize_t n = ::read(fd, block.get(), want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {ReadStatus::Failed, {}};
    if (n == 0) break;
    result.bytes.append(block.get(), static_cast<std::size_t>(n));
  }
  return result;
}

// The name writeAtomic gives a temporary file: "." NAME ".tmp" PID "-" N.
bool isTemporaryName(std::string_view name) {
  if (name.size() < 2 || name[0] != '.') return false;
  const std::size_t tmp = name.rfind(".tmp");
  if (tmp == std::string_view::npos || tmp < 2) return false;
  const std::string_view tail = name.substr(tmp + 4);
  const std::size_t dash = tail.find('-');
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == tail.size()) return false;
  auto digits = [](std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  return digits(tail.substr(0, dash)) && digits(tail.substr(dash + 1));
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
  const int fd = openRegularFile(folder_ / *found);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

std::optional<std::string> DirectoryFileSystem::readAll(std::string_view name) const {
  FileRead read = readStart(name, std::string::npos);
  if (read.status != ReadStatus::Ok) return std::nullopt;
  return std::move(read.bytes);
}

FileRead DirectoryFileSystem::readStart(std::string_view name, std::size_t limit) const {
  const auto found = resolve(name);
  if (!found) return {};
  const int fd = openRegularFile(folder_ / *found);
  if (fd < 0) return {};
  FileRead read = readUpTo(fd, limit);
  ::close(fd);
  return read;
}

EntryKind DirectoryFileSystem::entryKind(std::string_view name) const {
  if (!isPlainFileName(name)) return EntryKind::None;
  if (resolve(name)) return EntryKind::File;
  struct stat st {};
  if (::lstat((folder_ / std::string(name)).c_str(), &st) != 0) return EntryKind::None;
  return S_ISDIR(st.st_mode) ? EntryKind::Folder : EntryKind::Other;
}

bool DirectoryFileSystem::writeAtomic(std::string_view name, std::string_view content) {
  if (!isPlainFileName(name)) return false;
  const std::optional<std::string> found = resolve(name);
  const std::string target = found.value_or(std::string(name));
  const fs::path targetPath = folder_ / target;

  // A file that exists keeps its permissions; a new one gets the usual ones
  // (the process umask applies through open()), also where it takes the
  // place of a pipe, a device or a link: the link itself is replaced, and
  // the mode of whatever it led to is no concern of the new file.
  struct stat old {};
  const bool hadOld = found && ::lstat(targetPath.c_str(), &old) == 0 && S_ISREG(old.st_mode);

  fs::path tempPath;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tempPath = folder_ / ("." + target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(tempCounter_++));
    fd = calls_->open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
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

std::vector<std::string> DirectoryFileSystem::removeStaleTemporaries(std::chrono::seconds age) const {
  std::vector<std::string> removed;
  const auto now = std::chrono::system_clock::now();
  std::error_code ec;
  for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!isTemporaryName(name)) continue;
    struct stat st {};
    // Only a plain file: never a link (nor what it leads to), a folder.
    if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const auto modified = std::chrono::system_clock::from_time_t(st.st_mtime);
    if (now - modified < age) continue;
    if (::unlink(it->path().c_str()) == 0) removed.push_back(name);
  }
  std::sort(removed.begin(), removed.end());
  return removed;
}

}  // namespace kelvors
