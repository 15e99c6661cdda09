// Text in the game's character set, code page 437, to and from UTF-8, the
// text of the files, terminals and editors around it: robot sources, the
// names of robot files on disk. Codes below 128 are ASCII, control
// characters included; the others are the characters the PC showed for
// them (130 is "é", 196 "─").
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kelvors {

// `c` in UTF-8 at the end of `out`: the screen's text as a snapshot or the
// page reads it, robot names in a report.
void appendUtf8(std::string& out, char32_t c);

std::string cp437ToUtf8(std::string_view cp437);

// Nothing when the text is not UTF-8 or holds a character code page 437
// lacks; `badAt`, when given, then receives the place of the first such
// character, counted in characters from 0.
std::optional<std::string> utf8ToCp437(std::string_view utf8, std::size_t* badAt = nullptr);

}  // namespace kelvors
