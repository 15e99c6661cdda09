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

  const std::uint8_t* robot(int slot, int dir) const { return records[robotIndex(slot, dir)].data(); }
  const std::uint8_t* hit(int dir) const { return records[hitIndex(dir)].data(); }
  const std::uint8_t* rocket(int dir) const { return records[rocketIndex(dir)].data(); }
  const std::uint8_t* mask(int dir) const { return records[maskIndex(dir)].data(); }
  const std::uint8_t* explosion(int frame) const { return records[explosionIndex(frame)].data(); }
  const std::uint8_t* barrier(int picture) const { return records[barrierIndex(picture)].data(); }
  const std::uint8_t* cream() const { return records[creamIndex()].data(); }
  // The main menu's corner animation treats groups 0..5 as robot looks.
  const std::uint8_t* group(int group, int dir) const { return records[group * 8 + dir].data(); }
};

}  // namespace kelvors
