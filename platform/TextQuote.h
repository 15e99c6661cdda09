// A piece of outside text quoted in a message: a bad line may be as long
// as the file it came from, and a message that repeats a gigabyte helps
// nobody, so only its start is shown.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelvors {

inline constexpr std::size_t QuotedTextMax = 80;

// `text` in double quotes, cut after QuotedTextMax characters with "..."
// to say that more followed.
inline std::string quoteStart(std::string_view text) {
  std::string out = "\"";
  out.append(text.substr(0, QuotedTextMax));
  out += '"';
  if (text.size() > QuotedTextMax) out += "...";
  return out;
}

}  // namespace kelvors
