/*
 * Parses a drawing speed given in kilobytes into bytes a second; the largest, 1000000, gives
 * 1024000000, which fits 32 bits.
 */
#include "platform/VideoTiming.h"

#include <charconv>

namespace kelvors {

std::optional<std::uint32_t> parseVideoSpeed(std::string_view text) {
  if (text == "max") return 0u;
  std::uint32_t kb = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), kb);
  if (ec != std::errc{} || end != text.data() + text.size() || kb < 1 || kb > 1'000'000) return std::nullopt;
  return kb * 1024u;
}

}  // namespace kelvors
