// Files a tool is told to read or write by a path of the host: a replay, a
// key script, a source, a log, a report. Whatever stands at the path, a
// read ends within bounds of size and time, and a write either lands whole
// where it was meant to or says why not, before any work depends on it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

namespace kelvors {

// How long a pipe or a device may keep a read or a write waiting for its
// next piece: the printer's bound.
inline constexpr int HostFileWaitMs = 5000;

// Reads the file at `path` whole when it holds at most `limit` bytes. A
// regular file (or a link to one) is read as it is; a named pipe or a
// character device is read until its end, each piece within HostFileWaitMs.
// A folder, anything else, a larger file or a pipe that keeps silent gives
// nothing and a message that names the path.
std::optional<std::string> readHostFile(const std::filesystem::path& path, std::size_t limit, std::string& error,
                                        int waitMs = HostFileWaitMs);

// An output of a tool. Opened before the work that fills it, so that a run
// is never done for an output that cannot be written:
// - where a regular file stands, or nothing (also a link to nothing), the
//   text goes to a new file in the same folder, made under a name nobody can
//   guess and only if nothing stands there, and replaces the entry at the
//   path when it is complete (a link is replaced, never written through);
//   a file it replaces keeps its permissions;
// - a character device (/dev/null) or a named pipe (a link to one
//   included) is written straight into and stays what it is; a pipe must
//   have a reader within HostFileWaitMs, and each write is taken within it;
// - anything else (a folder, a socket, a block device) is refused.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Nothing, and a message that names the path, when it cannot be written.
  static std::optional<OutputFile> open(const std::filesystem::path& path, std::string& error,
                                        int waitMs = HostFileWaitMs);

  // False once anything failed; later writes then do nothing.
  bool write(std::string_view text);
  // Puts the output in place: a regular file's text replaces what stood at
  // the path. False, and the entry there left as it was, when anything
  // failed.
  bool commit();
  // Drops a text not yet committed.
  void discard();

  bool good() const { return good_; }
  const std::filesystem::path& path() const { return path_; }
  // The file the text goes to until the commit; empty when it is written
  // straight.
  const std::filesystem::path& temporary() const { return temporary_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path temporary_;  // empty when written straight
  int fd_ = -1;
  int waitMs_ = HostFileWaitMs;
  bool good_ = true;
  bool keepMode_ = false;
  unsigned mode_ = 0;
};

// Whether `path` could be written as an OutputFile, without writing it: for
// a setting that writes its file later, over and over (a battle record).
// Nothing when it can, else the message.
std::optional<std::string> outputProblem(const std::filesystem::path& path);

// Writes `content` to `path` by the rule of OutputFile.
bool writeOutputFile(const std::filesystem::path& path, std::string_view content, std::string& error);

// A stream buffer over an OutputFile, for code that writes to a stream.
class OutputFileBuffer final : public std::streambuf {
 public:
  explicit OutputFileBuffer(OutputFile& file) : file_(file) {}

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const char* data, std::streamsize size) override;

 private:
  OutputFile& file_;
};

}  // namespace kelvors
