// The printer as a file: what the game prints is appended to it unchanged,
// so a printout can be read, printed later or sent on with `lpr`.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "platform/FileSystem.h"

namespace kelvors {

class FilePrinter final : public Printer {
 public:
  // Opens the file for appending at once, as the printer was opened at
  // start-up; when that fails the printer is simply not ready.
  explicit FilePrinter(const std::filesystem::path& path);
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  bool ready() const override { return file_ != nullptr; }
  bool write(std::string_view text) override;

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace kelvors
