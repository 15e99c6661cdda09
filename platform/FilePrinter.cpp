#include "platform/FilePrinter.h"

namespace kelvors {

FilePrinter::FilePrinter(const std::filesystem::path& path) : file_(std::fopen(path.c_str(), "ab")) {}

FilePrinter::~FilePrinter() {
  if (file_ != nullptr) std::fclose(file_);
}

bool FilePrinter::write(std::string_view text) {
  if (file_ == nullptr) return false;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) return false;
  // Each write reaches the file at once, as a line printer would print it.
  return std::fflush(file_) == 0;
}

}  // namespace kelvors
