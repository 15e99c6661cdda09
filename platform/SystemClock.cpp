/*
 * Takes the time of day and the seed from the system clock, which can be set while running, and
 * the two counters from the steady clock, which fits measuring spans.
 */
#include "platform/SystemClock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace kelvors {

TimeOfDay systemTimeOfDay() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto sinceEpoch = now.time_since_epoch();
  // The fraction comes from the same reading as the seconds, so the two belong together; 567 ms
  // becomes 56 hundredths.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
  return TimeOfDay{local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms / 10)};
}

std::uint64_t monotonicMs() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

std::uint64_t monotonicUs() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

std::uint32_t seedFromClock() {
  const TimeOfDay t = systemTimeOfDay();
  // Hundredths of a second since midnight: 01:02:03.04 gives 3723 * 100 + 4 = 372304.
  return static_cast<std::uint32_t>(((t.hours * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths);
}

void SystemClock::delay(int ms) {
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace kelvors
