// The JSON the tools and the event log write, by hand so that the output
// is the same byte for byte on every machine and costs no allocation more
// than the text itself.
#pragma once

#include <string>
#include <string_view>

namespace kelvors::match {

// A string as a JSON string literal; bytes above 127 (the PC character set)
// are written as \u0080..\u00ff.
void appendJsonString(std::string& out, std::string_view text);

void appendJsonNumber(std::string& out, long long value);

}  // namespace kelvors::match
