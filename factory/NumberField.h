// Numbers as the factory screens and the printout show them: right-aligned
// in a field, taking more room when they need it.
#pragma once

#include <cstdio>
#include <string>

namespace kelvors {

inline std::string rightAligned(int value, int width = 3) {
  char text[16];
  std::snprintf(text, sizeof text, "%*d", width, value);
  return text;
}

}  // namespace kelvors
