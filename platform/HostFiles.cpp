#include "platform/HostFiles.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>

#include "platform/PipeSignal.h"

namespace kelvors {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

int millisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Waits for `events` on `fd` until the deadline; false when it did not come.
bool waitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, millisecondsLeft(deadline));
    if (r < 0 && errno == EINTR) continue;
    return r > 0;
  }
}

// A name beside `path` that nobody can guess, so that nothing can be put
// there in advance.
fs::path temporaryName(const fs::path& path) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::random_device random;
  std::string tag;
  for (int i = 0; i < 4; ++i) {
    std::uint32_t bits = random();
    for (int d = 0; d < 8; ++d, bits >>= 4) tag += Hex[bits & 15];
  }
  std::string name(1, '.');
  name += path.filename().string();
  name += ".out-";
  name += tag;
  return path.parent_path() / name;
}

// What stands at an output's path, and so how it is written.
enum class Standing { Replace, Straight, Refused };

Standing standing(const fs::path& path, std::string& why, bool& keepMode, unsigned& mode) {
  keepMode = false;
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return Standing::Replace;
    why = "cannot be looked at";
    return Standing::Refused;
  }
  if (S_ISLNK(st.st_mode)) {
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0) return Standing::Replace;  // a link to nothing
    if (S_ISCHR(target.st_mode) || S_ISFIFO(target.st_mode)) return Standing::Straight;
    if (S_ISREG(target.st_mode)) return Standing::Replace;
    why = "a link to something that is not a file";
    return Standing::Refused;
  }
  if (S_ISREG(st.st_mode)) {
    keepMode = true;
    mode = st.st_mode & 07777;
    return Standing::Replace;
  }
  if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode)) return Standing::Straight;
  why = S_ISDIR(st.st_mode) ? "a folder" : "not a file that can be written";
  return Standing::Refused;
}

}  // namespace

std::optional<std::string> readHostFile(const fs::path& path, std::size_t limit, std::string& error, int waitMs) {
  const std::string name = path.string();
  // Without waiting: a pipe opens at once whether or not anyone writes.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = name + ": cannot be read";
    return std::nullopt;
  }
  struct stat st {};
  const bool statted = ::fstat(fd, &st) == 0;
  if (!statted || !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
    ::close(fd);
    error = name + (statted && S_ISDIR(st.st_mode) ? ": a folder, not a file" : ": not a file that can be read");
    return std::nullopt;
  }
  const bool waits = !S_ISREG(st.st_mode);
  constexpr std::size_t Block = 64 * 1024;
  std::unique_ptr<char[]> block(new char[Block]);
  std::string text;
  // A pipe nobody has opened for writing yet reads as its end; it is given
  // the time of one piece to be opened.
  bool writerSeen = !S_ISFIFO(st.st_mode);
  const Clock::time_point opened = Clock::now();
  for (;;) {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    if (waits && !waitFor(fd, POLLIN, deadline)) {
      ::close(fd);
      error = name + ": nothing came within " + std::to_string(waitMs / 1000) + " seconds";
      return std::nullopt;
    }
    const std::size_t want = std::min(Block, limit + 1 - text.size());
    const ssize_t n = ::read(fd, block.get(), want);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) {
      ::close(fd);
      error = name + ": reading failed";
      return std::nullopt;
    }
    if (n == 0) {
      if (writerSeen || millisecondsLeft(opened + std::chrono::milliseconds(waitMs)) == 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      continue;
    }
    writerSeen = true;
    text.append(block.get(), static_cast<std::size_t>(n));
    if (text.size() > limit) {
      ::close(fd);
      error = name + ": larger than " + std::to_string(limit) + " bytes";
      return std::nullopt;
    }
  }
  ::close(fd);
  return text;
}

OutputFile::~OutputFile() { discard(); }

OutputFile::OutputFile(OutputFile&& other) noexcept { *this = std::move(other); }

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    discard();
    path_ = std::move(other.path_);
    temporary_ = std::move(other.temporary_);
    fd_ = other.fd_;
    waitMs_ = other.waitMs_;
    good_ = other.good_;
    keepMode_ = other.keepMode_;
    mode_ = other.mode_;
    other.fd_ = -1;
    other.temporary_.clear();
  }
  return *this;
}

std::optional<OutputFile> OutputFile::open(const fs::path& path, std::string& error, int waitMs) {
  const std::string name = path.string();
  if (path.empty() || !path.has_filename()) {
    error = name + ": not a file name";
    return std::nullopt;
  }
  OutputFile out;
  out.path_ = path;
  out.waitMs_ = waitMs;
  std::string why;
  switch (standing(path, why, out.keepMode_, out.mode_)) {
    case Standing::Refused:
      error = name + ": " + why + ", cannot be written";
      return std::nullopt;
    case Standing::Straight: {
      // O_NONBLOCK: a pipe nobody reads fails at once (ENXIO) rather than
      // waiting for ever; it is tried again until a reader comes or the
      // time is up.
      const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
      for (;;) {
        out.fd_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (out.fd_ >= 0 || errno != ENXIO || millisecondsLeft(deadline) == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      if (out.fd_ < 0) {
        error = name + (errno == ENXIO ? ": nobody reads the pipe" : ": cannot be written");
        return std::nullopt;
      }
      struct stat st {};
      if (::fstat(out.fd_, &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
        error = name + ": changed while it was opened, cannot be written";
        return std::nullopt;
      }
      return out;
    }
    case Standing::Replace:
      break;
  }
  for (int attempt = 0; attempt < 10 && out.fd_ < 0; ++attempt) {
    out.temporary_ = temporaryName(path);
    out.fd_ = ::open(out.temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out.fd_ < 0 && errno != EEXIST) break;
  }
  if (out.fd_ < 0) {
    out.temporary_.clear();
    error = name + ": cannot be written (no file can be made in its folder)";
    return std::nullopt;
  }
  return out;
}

bool OutputFile::write(std::string_view text) {
  if (!good_ || fd_ < 0) return good_ = false;
  const PipeSignalHeld held;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs_);
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      deadline = Clock::now() + std::chrono::milliseconds(waitMs_);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd_, POLLOUT, deadline)) continue;
    return good_ = false;
  }
  return true;
}

bool OutputFile::commit() {
  if (fd_ < 0) return false;
  if (temporary_.empty()) {
    if (::close(fd_) != 0) good_ = false;
    fd_ = -1;
    return good_;
  }
  bool ok = good_;
  if (ok && keepMode_) ok = ::fchmod(fd_, static_cast<mode_t>(mode_)) == 0;
  if (ok) ok = ::fsync(fd_) == 0;
  if (::close(fd_) != 0) ok = false;
  fd_ = -1;
  if (ok) ok = ::rename(temporary_.c_str(), path_.c_str()) == 0;
  if (!ok) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
    return good_ = false;
  }
  temporary_.clear();
  // The rename itself made durable; a failure here leaves a whole file
  // either way.
  const fs::path folder = path_.has_parent_path() ? path_.parent_path() : fs::path(".");
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

void OutputFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

std::optional<std::string> outputProblem(const fs::path& path) {
  bool keepMode = false;
  unsigned mode = 0;
  std::string why;
  switch (standing(path, why, keepMode, mode)) {
    case Standing::Refused:
      return path.string() + ": " + why + ", cannot be written";
    case Standing::Straight:
      // Not opened: a pipe's reader would take the open for the end of
      // the text.
      return std::nullopt;
    case Standing::Replace:
      break;
  }
  // A file can be made in its folder: made, and dropped unwritten.
  std::string error;
  if (!OutputFile::open(path, error)) return error;
  return std::nullopt;
}

bool writeOutputFile(const fs::path& path, std::string_view content, std::string& error) {
  std::optional<OutputFile> out = OutputFile::open(path, error);
  if (!out) return false;
  if (!out->write(content) || !out->commit()) {
    error = path.string() + ": writing failed";
    return false;
  }
  return true;
}

OutputFileBuffer::int_type OutputFileBuffer::overflow(int_type ch) {
  if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
  const char c = traits_type::to_char_type(ch);
  return file_.write(std::string_view(&c, 1)) ? ch : traits_type::eof();
}

std::streamsize OutputFileBuffer::xsputn(const char* data, std::streamsize size) {
  return file_.write(std::string_view(data, static_cast<std::size_t>(size))) ? size : 0;
}

}  // namespace kelvors
