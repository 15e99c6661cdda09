#include "platform/CodePage437.h"

#include <cstdint>

#include "platform/Fonts.h"

namespace kelvors {

namespace {

// The character that starts at `at`, moving `at` past it; nothing for a
// byte sequence that is not UTF-8 (overlong forms and surrogates included).
std::optional<char32_t> nextCharacter(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  int extra = 0;
  char32_t c = 0;
  char32_t least = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    c = lead & 0x1F;
    least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    c = lead & 0x0F;
    least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    c = lead & 0x07;
    least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - at <= static_cast<std::size_t>(extra)) return std::nullopt;
  for (int k = 1; k <= extra; ++k) {
    const std::uint8_t b = byte(at + static_cast<std::size_t>(k));
    if ((b & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (b & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  at += static_cast<std::size_t>(extra) + 1;
  return c;
}

}  // namespace

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (const char ch : cp437) {
    const auto code = static_cast<std::uint8_t>(ch);
    appendUtf8(out, code < 0x80 ? char32_t{code} : cp437ToUnicode[code]);
  }
  return out;
}

std::optional<std::string> utf8ToCp437(std::string_view utf8, std::size_t* badAt) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t at = 0;
  for (std::size_t index = 0; at < utf8.size(); ++index) {
    const std::optional<char32_t> c = nextCharacter(utf8, at);
    const std::uint8_t code = c ? unicodeToCp437(*c) : 0;
    if (!c || (code == 0 && *c != 0)) {
      if (badAt != nullptr) *badAt = index;
      return std::nullopt;
    }
    out.push_back(static_cast<char>(code));
  }
  return out;
}

}  // namespace kelvors
