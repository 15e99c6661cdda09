/*
 * Checks that a name can only mean an entry directly inside a folder, and matches names against
 * "*" and "?" patterns regardless of case.
 */
#include <cctype>

#include "platform/FileSystem.h"

namespace kelvors {

bool isPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (unsigned char c : name) {
    if (c < 32 || c == 127 || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

namespace {
bool matchFrom(std::string_view name, std::string_view pattern) {
  while (!pattern.empty()) {
    const char p = pattern.front();
    if (p == '*') {
      pattern.remove_prefix(1);
      // The bound includes the name's full length so that "*" can also stand for nothing: "A*"
      // matches "A".
      for (std::size_t i = 0; i <= name.size(); ++i) {
        if (matchFrom(name.substr(i), pattern)) return true;
      }
      return false;
    }
    if (name.empty()) return false;
    if (p != '?' &&
        std::toupper(static_cast<unsigned char>(p)) != std::toupper(static_cast<unsigned char>(name.front())))
      return false;
    name.remove_prefix(1);
    pattern.remove_prefix(1);
  }
  // Leftover characters mean no match: "A?" refuses "ABC".
  return name.empty();
}
}  // namespace

bool matchesPattern(std::string_view name, std::string_view pattern) { return matchFrom(name, pattern); }

}  // namespace kelvors
