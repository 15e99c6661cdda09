// The keyboard as the old BIOS delivered it: a type-ahead buffer of codes in
// which an extended key (function, cursor, Alt-letter, Shift-Tab) is a 0
// followed by its PC scan code.
#pragma once

#include <cstdint>

namespace kelvors {

namespace scan {
inline constexpr std::uint8_t BackTab = 15;
inline constexpr std::uint8_t AltT = 20;
inline constexpr std::uint8_t AltS = 31;
inline constexpr std::uint8_t F1 = 59;
inline constexpr std::uint8_t F10 = 68;
inline constexpr std::uint8_t Home = 71;
inline constexpr std::uint8_t Up = 72;
inline constexpr std::uint8_t PgUp = 73;
inline constexpr std::uint8_t Left = 75;
inline constexpr std::uint8_t Right = 77;
inline constexpr std::uint8_t End = 79;
inline constexpr std::uint8_t Down = 80;
inline constexpr std::uint8_t PgDn = 81;
inline constexpr std::uint8_t Ins = 82;
inline constexpr std::uint8_t Del = 83;
}  // namespace scan

namespace key {
inline constexpr std::uint8_t Backspace = 8;
inline constexpr std::uint8_t Tab = 9;
inline constexpr std::uint8_t Enter = 13;
inline constexpr std::uint8_t Esc = 27;
}  // namespace key

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Looking at the keyboard lets the host present the screen and take
  // events; an empty poll yields so that polling loops stay idle.
  virtual bool keyPressed() = 0;
  // Waits for a code and takes it.
  virtual std::uint8_t readKey() = 0;
  // Drops the whole buffer at once.
  virtual void flush() = 0;
  // The Insert toggle: starts off, flipped by every Insert key.
  virtual bool insertMode() const = 0;
};

}  // namespace kelvors
