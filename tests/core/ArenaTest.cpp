#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "core/Arena.h"

namespace kelvors {
namespace {

// The sensors' count of the cells round a robot, taken a word at a time,
// against the eight neighbours looked at one by one: on arenas of the
// game's cell codes and of any byte at all (a byte with its high bit set
// is where counting bytes in a word goes wrong), for every cell a robot can
// stand on and for codes that are there and codes that are not.
TEST(Arena, CountAroundCountsTheEightNeighbours) {
  std::mt19937 random(7);
  constexpr std::uint8_t Codes[] = {cell::Empty, cell::Wall, cell::Robot, cell::Cream, cell::Rocket};
  for (int arenaNumber = 0; arenaNumber < 200; ++arenaNumber) {
    Arena arena;
    const bool anyByte = arenaNumber % 2 == 1;
    for (auto& column : arena.cells) {
      for (std::uint8_t& c : column) c = anyByte ? static_cast<std::uint8_t>(random() & 0xFF) : Codes[random() % 5];
    }
    for (int x = 1; x < ArenaWidth - 1; ++x) {
      for (int y = 1; y < ArenaHeight - 1; ++y) {
        for (int code : {0, int{cell::Empty}, int{cell::Wall}, int{cell::Robot}, int{cell::Cream}, int{cell::Rocket},
                         0x7F, 0x80, 0xFF, int{arena.at(x - 1, y - 1)}, int{arena.at(x + 1, y + 1)}}) {
          int expected = 0;
          for (int d = 0; d < 8; ++d) expected += arena.neighbour(x, y, d) == code ? 1 : 0;
          ASSERT_EQ(arena.countAround(x, y, static_cast<std::uint8_t>(code)), expected)
              << "cell " << x << "," << y << ", code " << code << ", arena " << arenaNumber;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kelvors
