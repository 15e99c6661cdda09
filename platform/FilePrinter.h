// The printer as a file: what the game prints is appended to it unchanged,
// so a printout can be read, printed later or sent on with `lp`.
//
// The file may also be a printer's device (a character device such as
// /dev/usb/lp0, or a link to one made on purpose) or a named pipe that a
// print spooler reads. Nothing that stands there can hang the game: the
// file is opened without waiting, a named pipe nobody reads or a folder is
// not ready, and a write that is not taken within the write timeout fails.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/FileSystem.h"

namespace kelvors {

class FilePrinter final : public Printer {
 public:
  // How long one write may wait for the printer to take its text.
  static constexpr int DefaultWriteTimeoutMs = 5000;

  // The file is opened for appending when the game first asks whether the
  // printer is ready, so a run that prints nothing leaves no file behind.
  // While it cannot be opened the printer is not ready; the next question
  // tries again, as a printer switched on later would answer.
  explicit FilePrinter(std::filesystem::path path, int writeTimeoutMs = DefaultWriteTimeoutMs)
      : path_(std::move(path)), writeTimeoutMs_(writeTimeoutMs) {}
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  bool ready() const override;
  // After a failed write the file is closed, so the next question opens it
  // afresh (a spooler started again, a printer switched back on).
  bool write(std::string_view text) override;

 private:
  void close() const;

  std::filesystem::path path_;
  int writeTimeoutMs_;
  mutable int fd_ = -1;
};

}  // namespace kelvors
