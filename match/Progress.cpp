#include "match/Progress.h"

namespace kelvors::match {

std::string ProgressLine::update(int done, std::chrono::milliseconds elapsed) {
  if (elapsed < nextAt_ || done <= 0 || total_ <= 0) return {};
  nextAt_ = elapsed + std::chrono::milliseconds(100);
  std::string text = "battle " + std::to_string(done) + " of " + std::to_string(total_) + " (" +
                     std::to_string(static_cast<long long>(done) * 100 / total_) + "%)";
  if (done < total_) {
    // The battles so far foretell the rest; rounded up, so "0 s" never
    // shows while battles remain.
    const long long ms = elapsed.count() * (total_ - done) / done;
    text += ", about " + std::to_string((ms + 999) / 1000) + " s left";
  }
  // Blanks over the end of a longer line before.
  const std::size_t width = text.size();
  if (text.size() < width_) text.append(width_ - text.size(), ' ');
  width_ = width;
  return "\r" + text;
}

std::string ProgressLine::finish() const {
  if (width_ == 0) return {};
  std::string wipe(width_ + 2, ' ');
  wipe.front() = '\r';
  wipe.back() = '\r';
  return wipe;
}

}  // namespace kelvors::match
