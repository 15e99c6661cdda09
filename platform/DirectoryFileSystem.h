// The files of one folder on the host, seen as the game's flat, case-blind
// file space: a name never leaves the folder, and a name typed in any case
// finds the file whatever case it has on disk.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileSystem.h"

namespace kelvors {

// The system calls a write goes through, one object so that a test can put
// in calls that fail at any step of a save.
class FileCalls {
 public:
  virtual ~FileCalls() = default;
  virtual int open(const char* path, int flags, unsigned mode);
  virtual long write(int fd, const void* data, std::size_t size);
  virtual int fchmod(int fd, unsigned mode);
  virtual int fsync(int fd);
  virtual int close(int fd);
  virtual int rename(const char* from, const char* to);
  virtual int unlink(const char* path);
};

class DirectoryFileSystem final : public FileSystem {
 public:
  explicit DirectoryFileSystem(std::filesystem::path folder);
  // Writes through `calls` (not owned) from now on.
  DirectoryFileSystem(std::filesystem::path folder, FileCalls& calls);

  const std::filesystem::path& folder() const { return folder_; }

  // Only regular files (or links to them) are found; a name that is not a
  // plain file name is never found.
  std::optional<std::string> resolve(std::string_view name) const override;
  // Files are opened without ever waiting: a named pipe or a device put in
  // a file's place is refused rather than waited on.
  bool readable(std::string_view name) const override;
  // Nothing when the file cannot be opened or a read fails.
  std::optional<std::string> readAll(std::string_view name) const override;
  FileRead readStart(std::string_view name, std::size_t limit) const override;
  // Looks at the entry itself: a link is Other unless it leads to a regular
  // file, which resolve finds.
  EntryKind entryKind(std::string_view name) const override;
  // Writes a temporary file beside the target, flushes it to the disk and
  // renames it over the file `name` resolves to (or `name` itself when there
  // is none), so the old file stays whole until the new one is complete.
  // The new file keeps the permissions of the regular file it replaces (not
  // of one a link it replaces led to);
  // otherwise it gets the usual ones (0644 less the umask), whatever stood
  // under the name before.
  bool writeAtomic(std::string_view name, std::string_view content) override;
  // Every entry of the folder whose name matches, sorted by name.
  std::vector<std::string> list(std::string_view pattern) const override;

  // Removes what a save cut short left behind (a program killed while it
  // wrote): files named as writeAtomic names its temporary files, older
  // than `age`, so that a save under way in another game is left alone.
  // Nothing else is touched. Gives the names removed.
  std::vector<std::string> removeStaleTemporaries(std::chrono::seconds age = std::chrono::seconds(60)) const;

 private:
  std::filesystem::path folder_;
  FileCalls* calls_;
  std::uint32_t tempCounter_ = 0;
};

}  // namespace kelvors
