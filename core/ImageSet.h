// The 74 pictures of the image set file, each a 32 x 25 picture in the
// graphics layer's put-image form (406 bytes).
#pragma once

#include <array>
#include <cstdint>

namespace kelvors {

inline constexpr int ImageRecordSize = 406;
inline constexpr int ImageCount = 74;

using ImageRecord = std::array<std::uint8_t, ImageRecordSize>;

struct ImageSet {
  std::array<ImageRecord, ImageCount> records{};

  // Record numbers of the file.
  static constexpr int robotIndex(int slot, int dir) { return slot * 8 + dir; }  // slot 0..4
  static constexpr int hitIndex(int dir) { return 40 + dir; }
  static constexpr int rocketIndex(int dir) { return 48 + dir; }
  static constexpr int maskIndex(int dir) { return 56 + dir; }
  static constexpr int explosionIndex(int frame) { return 63 + frame; }    // frame 1..3
  static constexpr int barrierIndex(int picture) { return 66 + picture; }  // picture 1..6
  static constexpr int creamIndex() { return 73; }

  const ImageRecord& robot(int slot, int dir) const { return records[robotIndex(slot, dir)]; }
  const ImageRecord& hit(int dir) const { return records[hitIndex(dir)]; }
  const ImageRecord& rocket(int dir) const { return records[rocketIndex(dir)]; }
  const ImageRecord& mask(int dir) const { return records[maskIndex(dir)]; }
  const ImageRecord& explosion(int frame) const { return records[explosionIndex(frame)]; }
  const ImageRecord& barrier(int picture) const { return records[barrierIndex(picture)]; }
  const ImageRecord& cream() const { return records[creamIndex()]; }
  // The main menu's corner animation treats groups 0..5 as robot looks.
  const ImageRecord& group(int group, int dir) const { return records[group * 8 + dir]; }
};

}  // namespace kelvors
