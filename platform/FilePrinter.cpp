#include "platform/FilePrinter.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>

#include "platform/PipeSignal.h"

namespace kelvors {

namespace {

// A printer's port, a spooler's pipe or a plain file; never a folder, a
// socket or anything else that merely opened.
bool canPrintTo(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  return S_ISREG(st.st_mode) || S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode);
}

}  // namespace

FilePrinter::~FilePrinter() { close(); }

void FilePrinter::close() const {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool FilePrinter::ready() const {
  if (fd_ >= 0) return true;
  // O_NONBLOCK: opening a named pipe nobody reads fails at once (ENXIO)
  // instead of waiting for a reader; a folder fails with EISDIR. A link is
  // followed: pointing the printer file at a device is a set-up.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return false;
  if (!canPrintTo(fd)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool FilePrinter::write(std::string_view text) {
  if (!ready()) return false;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(writeTimeoutMs_);
  const PipeSignalHeld held;
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The printer is busy: wait, without spinning, until it takes more
      // or the time for this write is up.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      if (left > 0) {
        pollfd p{fd_, POLLOUT, 0};
        const int r = ::poll(&p, 1, static_cast<int>(left));
        // A hung-up or broken printer is not waited on again.
        if ((r > 0 && (p.revents & POLLOUT) != 0) || (r < 0 && errno == EINTR)) continue;
      }
    }
    close();
    return false;
  }
  return true;
}

}  // namespace kelvors
