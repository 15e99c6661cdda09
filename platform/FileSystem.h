// Files of the current folder. Names are matched without regard to case,
// as the game's files always were; a name holding a path separator or a
// control character never leaves the folder and is simply not found.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvors {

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
  virtual bool ready() const = 0;
  // Passes the text on unchanged; false when the printer failed.
  virtual bool write(std::string_view text) = 0;
};

}  // namespace kelvors
