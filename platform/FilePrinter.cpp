#include "platform/FilePrinter.h"

namespace kelvors {

FilePrinter::~FilePrinter() {
  if (file_ != nullptr) std::fclose(file_);
}

bool FilePrinter::ready() const {
  if (file_ == nullptr) file_ = std::fopen(path_.c_str(), "ab");
  return file_ != nullptr;
}

bool FilePrinter::write(std::string_view text) {
  if (!ready()) return false;
  if (!text.empty() && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) return false;
  // Each write reaches the file at once, as a line printer would print it.
  return std::fflush(file_) == 0;
}

}  // namespace kelvors
