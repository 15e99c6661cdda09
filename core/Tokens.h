// The token set of the line being executed and the robot variables.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "core/Robot.h"

namespace kelvors {

inline constexpr std::size_t TokenMax = 20;
inline constexpr int VariableCount = 27;  // 0 is the message buffer "@", 1..26 are A..Z

// One token: a text of at most 20 characters held in place, so that cutting
// a line into tokens never allocates (every robot does it every turn).
struct Token {
  std::array<char, TokenMax> chars{};
  std::uint8_t size = 0;

  Token() = default;
  Token(std::string_view text) { assign(text); }  // NOLINT: converts like a string
  Token& operator=(std::string_view text) {
    assign(text);
    return *this;
  }

  std::string_view view() const { return {chars.data(), size}; }
  operator std::string_view() const { return view(); }  // NOLINT
  std::string str() const { return std::string(view()); }
  bool empty() const { return size == 0; }
  void clear() { size = 0; }
  // The first character, or 0 for an empty token, which matches nothing.
  char first() const { return size != 0 ? chars[0] : '\0'; }
  // Characters past the twentieth are dropped.
  void push(char c) {
    if (size < TokenMax) chars[size++] = c;
  }
  void assign(std::string_view text) {
    size = static_cast<std::uint8_t>(text.size() < TokenMax ? text.size() : TokenMax);
    if (size != 0) std::memcpy(chars.data(), text.data(), size);
  }
  bool operator==(std::string_view text) const {
    return text.size() == size && (size == 0 || std::memcmp(chars.data(), text.data(), size) == 0);
  }
  bool operator==(const char* text) const { return *this == std::string_view(text); }
  bool operator==(const Token& other) const { return *this == other.view(); }
};

// Aligned so that copying a whole set, as the battle does for every line,
// moves it in a few wide pieces.
struct alignas(16) TokenSet {
  std::array<Token, 6> text{};          // tokens 1..5 at [1..5]
  std::array<std::int16_t, 6> value{};  // operand values 1..5 at [1..5]
};

using RobotVariables = std::array<std::array<std::int16_t, VariableCount>, RosterSize>;

}  // namespace kelvors
