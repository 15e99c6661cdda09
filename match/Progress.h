// The progress line kelvors-arena keeps on a terminal while a long run of
// battles goes on: nothing during the first second, so short runs stay
// quiet; then at most ten updates a second, each overwriting the last; and
// the line wiped at the end, so the results start on a clean line.
#pragma once

#include <chrono>
#include <string>

namespace kelvors::match {

class ProgressLine {
 public:
  explicit ProgressLine(int total) : total_(total) {}

  // What to write after `done` battles, `elapsed` after the start; empty
  // when nothing is due.
  std::string update(int done, std::chrono::milliseconds elapsed);
  // What wipes the line; empty when none was written.
  std::string finish() const;

 private:
  int total_;
  std::size_t width_ = 0;  // of the text last written
  std::chrono::milliseconds nextAt_{1000};
};

}  // namespace kelvors::match
