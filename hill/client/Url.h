// A path segment of the hill's addresses: robot names go into them.
#pragma once

#include <string>
#include <string_view>

namespace kelvors::hill {

// Every byte outside [A-Za-z0-9_-] as %XX.
inline std::string escapeUrl(std::string_view text) {
  static constexpr char Digits[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += Digits[c >> 4];
      out += Digits[c & 15];
    }
  }
  return out;
}

}  // namespace kelvors::hill
