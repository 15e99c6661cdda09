// The lines of a text the game reads (robot sources, key scripts, picture
// sources): ended by "\n" or "\r\n", the last one with or without its end.
#pragma once

#include <string_view>
#include <vector>

namespace kelvors {

// Takes the next line off `text`, without its "\n" or "\r\n".
inline std::string_view takeLine(std::string_view& text) {
  const std::size_t eol = text.find('\n');
  std::string_view line = text.substr(0, eol);
  text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// Every line of `text`; none after a last line end.
inline std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) lines.push_back(takeLine(text));
  return lines;
}

}  // namespace kelvors
