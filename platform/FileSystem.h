// Files of the current folder. Names are matched without regard to case,
// as the game's files always were; a name holding a path separator or a
// control character never leaves the folder and is simply not found.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvors {

// The outcome of reading a file: found and read, not there (or not to be
// opened), or opened but broken off by a read error.
enum class ReadStatus : std::uint8_t { Ok, NotFound, Failed };

struct FileRead {
  ReadStatus status = ReadStatus::NotFound;
  std::string bytes;
};

// What a name stands for in the folder: nothing, a file the game can use,
// a folder, or anything else (a named pipe, a device, a link to one of
// them or to nothing).
enum class EntryKind : std::uint8_t { None, File, Folder, Other };

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // The name as it stands on disk of the file that `name` denotes, matched
  // exactly first and then without regard to case.
  virtual std::optional<std::string> resolve(std::string_view name) const = 0;
  virtual bool exists(std::string_view name) const { return resolve(name).has_value(); }
  // True when the file is there and can be opened for reading: a file
  // without read permission exists but is not readable.
  virtual bool readable(std::string_view name) const { return exists(name); }
  // The whole file, or nothing when it cannot be opened or read.
  virtual std::optional<std::string> readAll(std::string_view name) const = 0;
  // The file's first `limit` bytes (all of it when it is shorter); what
  // lies beyond them is never read, whatever the file's size.
  virtual FileRead readStart(std::string_view name, std::size_t limit) const {
    if (!exists(name)) return {};
    std::optional<std::string> all = readAll(name);
    if (!all) return {ReadStatus::Failed, {}};
    all->resize(std::min(all->size(), limit));
    return {ReadStatus::Ok, std::move(*all)};
  }
  // What the name stands for: a file as resolve finds it, else whatever
  // stands under exactly that name, which a write would replace.
  virtual EntryKind entryKind(std::string_view name) const { return exists(name) ? EntryKind::File : EntryKind::None; }
  // Replaces the file (matched as by resolve, else created as named) through
  // a temporary file and a rename, so a failure never leaves it half
  // written. False when anything failed.
  virtual bool writeAtomic(std::string_view name, std::string_view content) = 0;
  // Names of the files matching a DOS pattern such as "*.KEL" (case-blind),
  // sorted.
  virtual std::vector<std::string> list(std::string_view pattern) const = 0;
};

// True when `name` is a plain file name: no path separator, no control
// character, not "." or "..", not empty.
bool isPlainFileName(std::string_view name);

// DOS wildcard match ("*" and "?"), without regard to case.
bool matchesPattern(std::string_view name, std::string_view pattern);

class Printer {
 public:
  virtual ~Printer() = default;
  // Never waits: a printer that would keep the game waiting is not ready.
  virtual bool ready() const = 0;
  // Passes the text on unchanged; false when the printer failed or did not
  // take the text in reasonable time.
  virtual bool write(std::string_view text) = 0;
};

}  // namespace kelvors
