#include "match/Json.h"

#include <array>
#include <charconv>

#include "platform/Fonts.h"

namespace kelvors::match {

void appendJsonNumber(std::string& out, long long value) {
  std::array<char, 24> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), result.ptr);
}

void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char Hex[] = "0123456789abcdef";
  out += '"';
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c >= 32 && c < 127) {
      out += ch;
    } else {
      const char32_t code = c < 32 ? c : cp437ToUnicode[c];
      out += "\\u";
      for (int shift = 12; shift >= 0; shift -= 4) out += Hex[(code >> shift) & 0xF];
    }
  }
  out += '"';
}

}  // namespace kelvors::match
