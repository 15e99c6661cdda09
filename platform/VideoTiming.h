// Drawing on the graphics adapters of the time took time: the graphics
// library reached the card's memory byte by byte over the ISA bus, and a
// battle's pace at full speed was the pace of its drawing. The hosts charge
// each drawing operation for the video memory it touched and let their
// clock pay for it, so battles run at a pace a player can follow.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvors {

// Bytes of video memory (counted as PixelGraphics::takeMemoryTouched counts
// them) the graphics library drew a second on an EGA or VGA card of the
// time, its own work per byte included. Chosen so that a five-robot battle
// at 100 % runs at 20 to 60 turns a second (about 42 with the benchmark's
// robots, bench_language BM_BattlePace).
inline constexpr std::uint32_t DefaultVideoBytesPerSecond = 16 * 1024;

// What the drawing since the last wait owes the clock.
class VideoTiming {
 public:
  // 0 draws as fast as the host can.
  explicit VideoTiming(std::uint32_t bytesPerSecond = DefaultVideoBytesPerSecond) : rate_(bytesPerSecond) {}

  // Adds `bytes` more bytes of drawing; what is left of a microsecond
  // carries over to the next charge.
  void charge(std::uint64_t bytes) {
    if (rate_ == 0 || bytes == 0) return;
    const std::uint64_t scaled = bytes * 1'000'000u + remainder_;
    remainder_ = scaled % rate_;
    // A whole screen drawn at once is not held to the pace of the battle's
    // small pictures: the library filled and copied large areas at the
    // bus's full speed, and a player waits for no screen.
    owedUs_ = std::min(owedUs_ + scaled / rate_, MaxOwedUs);
  }
  std::uint64_t owedMicroseconds() const { return owedUs_; }
  void pay(std::uint64_t us) { owedUs_ -= std::min(us, owedUs_); }

  // For a host on a real clock: pays what is owed, and `extraUs` more, at
  // `nowUs`, and gives the moment the host waits until (nothing is owed
  // when that is not after `nowUs`). Time the program spent on its own
  // counts towards the drawing, and an oversleep is made up by the next
  // payments, up to CatchUpUs.
  std::uint64_t payInRealTime(std::uint64_t nowUs, std::uint64_t extraUs) {
    const std::uint64_t owed = owedUs_ + extraUs;
    owedUs_ = 0;
    if (owed == 0) return 0;
    drawingDoneUs_ = std::max(drawingDoneUs_, nowUs > CatchUpUs ? nowUs - CatchUpUs : 0) + owed;
    return drawingDoneUs_;
  }
  std::uint32_t bytesPerSecond() const { return rate_; }

  // The most one wait pays for the drawing before it.
  static constexpr std::uint64_t MaxOwedUs = 40'000;
  static constexpr std::uint64_t CatchUpUs = 5000;

 private:
  std::uint32_t rate_;
  std::uint64_t remainder_ = 0;
  std::uint64_t owedUs_ = 0;
  std::uint64_t drawingDoneUs_ = 0;  // when the drawing paid in real time is done
};

// The value of KELVORS_VIDEO_SPEED in bytes a second: a whole number of
// kilobytes a second from 1 to 1000000, or "max" (0, as fast as the host
// can). Nothing for anything else.
std::optional<std::uint32_t> parseVideoSpeed(std::string_view text);

// Every look at an empty keyboard takes this long, on both hosts: a battle
// with nothing left to draw does not spin the processor.
inline constexpr std::uint64_t EmptyPollMicroseconds = 1000;

}  // namespace kelvors
