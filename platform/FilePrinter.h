// The printer as a file: what the game prints is appended to it unchanged,
// so a printout can be read, printed later or sent on with `lp`.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string_view>

#include "platform/FileSystem.h"

namespace kelvors {

class FilePrinter final : public Printer {
 public:
  // The file is opened for appending when the game first asks whether the
  // printer is ready, so a run that prints nothing leaves no file behind.
  // While it cannot be opened the printer is not ready; the next question
  // tries again, as a printer switched on later would answer.
  explicit FilePrinter(std::filesystem::path path) : path_(std::move(path)) {}
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  bool ready() const override;
  bool write(std::string_view text) override;

 private:
  std::filesystem::path path_;
  mutable std::FILE* file_ = nullptr;
};

}  // namespace kelvors
