// The battle arena: 16 x 14 cells with walls round the border, the shared
// neighbour table, the direction steps and the rocket table.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

namespace kelvors {

inline constexpr int ArenaWidth = 16;
inline constexpr int ArenaHeight = 14;
inline constexpr int CellWidth = 32;
inline constexpr int CellHeight = 25;
inline constexpr int RocketSlots = 20;

namespace cell {
inline constexpr std::uint8_t Empty = ' ';
inline constexpr std::uint8_t Wall = 'W';
inline constexpr std::uint8_t Robot = 'B';
inline constexpr std::uint8_t Cream = 'C';
inline constexpr std::uint8_t Rocket = 'R';
}  // namespace cell

struct Step {
  std::int8_t dx;
  std::int8_t dy;
};

// Directions 0..7 clockwise from north.
inline constexpr std::array<Step, 8> DirectionSteps{
    {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}}};

// The same steps as distances between cells in the arena's column-major
// cell table.
inline constexpr std::array<std::int8_t, 8> NeighbourOffsets = [] {
  std::array<std::int8_t, 8> offsets{};
  for (std::size_t d = 0; d < 8; ++d)
    offsets[d] = static_cast<std::int8_t>(DirectionSteps[d].dx * ArenaHeight + DirectionSteps[d].dy);
  return offsets;
}();

struct Rocket {
  std::uint8_t active = 0;
  std::uint8_t x = 0;
  std::uint8_t y = 0;
  std::uint8_t direction = 1;
  std::int8_t rangeLeft = 0;
  std::uint8_t power = 0;
  std::uint8_t owner = 0;  // the slot that fired it
};

struct Arena {
  // Column-major, as cells[x][y].
  std::array<std::array<std::uint8_t, ArenaHeight>, ArenaWidth> cells{};
  // The eight cells round the robot whose keyword the reference executor
  // read last (scanNeighbours); everything else reads the cell it needs.
  std::array<std::uint8_t, 8> neighbours{};
  std::array<Rocket, RocketSlots> rockets{};  // slots 1..20 are rockets[0..19]
  // How many rockets are active: the flight pass of a turn without rockets
  // looks at no slot. Whoever sets or clears a slot's flag keeps it true.
  std::uint8_t rocketsInFlight = 0;
  std::uint8_t aliveCount = 0;

  std::uint8_t& at(int x, int y) { return cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]; }
  std::uint8_t at(int x, int y) const { return cells[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]; }

  // The cell next to (x, y) in `direction` (0..7 clockwise from north).
  // Robots and rockets stand inside the walls, so it is always in the
  // arena; the sensors read it many times a turn.
  std::uint8_t neighbour(int x, int y, int direction) const {
    return flat()[x * ArenaHeight + y + NeighbourOffsets[static_cast<std::size_t>(direction)]];
  }
  // The cells as the one block of bytes they are, column after column.
  const std::uint8_t* flat() const {
    static_assert(sizeof(cells) == ArenaWidth * ArenaHeight, "the cell table is one block");
    return reinterpret_cast<const std::uint8_t*>(&cells);
  }
  // How many of the eight cells round (x, y), a cell inside the walls,
  // hold `code`. The three cells of the column on each side and the two
  // above and below are put in one word, and its bytes equal to `code`
  // counted all at once.
  int countAround(int x, int y, std::uint8_t code) const {
    const std::uint8_t* centre = flat() + x * ArenaHeight + y;
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    std::memcpy(&left, centre - ArenaHeight - 1, 4);   // the left column's three and the cell below them
    std::memcpy(&right, centre + ArenaHeight - 2, 4);  // the cell above the right column's three, and them
    const std::uint64_t round = (left & 0xFFFFFFu) | static_cast<std::uint64_t>(centre[-1]) << 24 |
                                static_cast<std::uint64_t>(centre[1]) << 32 |
                                static_cast<std::uint64_t>(right >> 8) << 40;
    constexpr std::uint64_t Ones = 0x0101010101010101ull;
    constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7Full;
    const std::uint64_t differ = round ^ (Ones * code);
    // The high bit of each byte that is zero, that is equal to `code`.
    const std::uint64_t equal = ~(((differ & Low7) + Low7) | differ | Low7);
    return static_cast<int>(((equal >> 7) * Ones) >> 56);
  }
};

}  // namespace kelvors
