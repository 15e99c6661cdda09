// The PC character set on its way out to UTF-8: the screen's text as a
// snapshot or the page reads it, and robot names in a report. The table of
// what each code looks like is `cp437ToUnicode` in platform/Fonts.h.
#pragma once

#include <string>

namespace kelvors {

// `c` in UTF-8 at the end of `out`.
void appendUtf8(std::string& out, char32_t c);

}  // namespace kelvors
