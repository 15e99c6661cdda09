// Robots made from a stream of bytes: the fuzzer's input or a seeded random
// generator. Most lines are made of the language's own words so that the
// programs do things; some are raw bytes, and some parts lie outside the
// 0..100 the factory allows, as a robot file may have them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/Robot.h"

namespace kelvors::robotgen {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual std::uint8_t next() = 0;
  std::int16_t next16() {
    const std::uint8_t low = next();
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | next() << 8));
  }
  std::uint32_t next32() {
    const std::uint32_t low = static_cast<std::uint16_t>(next16());
    return low | static_cast<std::uint32_t>(static_cast<std::uint16_t>(next16())) << 16;
  }
};

// The bytes of a fuzzer's input, then zeros.
class InputBytes final : public ByteSource {
 public:
  explicit InputBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint8_t next() override { return pos_ < bytes_.size() ? bytes_[pos_++] : 0; }
  bool usedUp() const { return pos_ >= bytes_.size(); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// An endless stream from a seed (splitmix64).
class SeededBytes final : public ByteSource {
 public:
  explicit SeededBytes(std::uint64_t seed) : state_(seed) {}
  std::uint8_t next() override;

 private:
  std::uint64_t state_;
  std::uint64_t word_ = 0;
  int left_ = 0;
};

// The names robots get, so that SEND finds some of them.
inline constexpr const char* RobotNames[] = {"ALPHA", "Beta", "gamma", "Computer", "R2D2"};

// One program line: a command with operands from the language's words, or
// now and then raw bytes. At most 40 characters.
std::string randomLine(ByteSource& bytes);

// A robot ready for a battle slot: inUse set, a name, its parts (now and
// then outside 0..100, negative or huge) and a program of up to 100 lines.
Robot randomRobot(ByteSource& bytes);

// The robot source text of a robot, as kelvors-robot and kelvors-arena
// read it; control characters, which a source cannot hold, become blanks.
std::string robotSourceText(const Robot& robot);

}  // namespace kelvors::robotgen
