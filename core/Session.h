// What the program keeps of the machine it was started on, and the host
// that ends it.
#pragma once

#include <cstdint>

#include "platform/Host.h"

namespace kelvors {

struct Session {
  Host& host;
  // The text mode and attribute in effect at the start, put back at the end.
  VideoMode startMode = VideoMode::Text;
  std::uint8_t startAttr = 0x07;
};

}  // namespace kelvors
