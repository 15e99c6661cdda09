#include "language/Operands.h"

#include <array>
#include <cstring>

#include "battle/ArenaSetup.h"

namespace kelvors {

namespace {

enum class Keyword : std::uint8_t {
  Ahead,
  AheadRight,
  Right,
  BehindRight,
  Behind,
  BehindLeft,
  Left,
  AheadLeft,
  Random,
  GetAim,
  CreamSupply,
  RocketSupply,
  Alive,
  GetX,
  GetY,
  GetBuffer,
  KelvorCount,
  NothingCount,
  CreamCount,
  BarrierCount,
  GetKey,
  Kelvor,
  Cream,
  Barrier,
  Nothing,
  North,
  NorthEast,
  East,
  SouthEast,
  South,
  SouthWest,
  West,
  NorthWest,
};

struct KeywordEntry {
  std::string_view name;
  Keyword keyword;
};

constexpr std::array<KeywordEntry, 33> Keywords{{
    {"AHEAD", Keyword::Ahead},
    {"AHEADRIGHT", Keyword::AheadRight},
    {"RIGHT", Keyword::Right},
    {"BEHINDRIGHT", Keyword::BehindRight},
    {"BEHIND", Keyword::Behind},
    {"BEHINDLEFT", Keyword::BehindLeft},
    {"LEFT", Keyword::Left},
    {"AHEADLEFT", Keyword::AheadLeft},
    {"RANDOM", Keyword::Random},
    {"GETAIM", Keyword::GetAim},
    {"CREAMSUPPLY", Keyword::CreamSupply},
    {"ROCKETSUPPLY", Keyword::RocketSupply},
    {"ALIVE", Keyword::Alive},
    {"GETX", Keyword::GetX},
    {"GETY", Keyword::GetY},
    {"GETBUFFER", Keyword::GetBuffer},
    {"KELVORCOUNT", Keyword::KelvorCount},
    {"NOTHINGCOUNT", Keyword::NothingCount},
    {"CREAMCOUNT", Keyword::CreamCount},
    {"BARRIERCOUNT", Keyword::BarrierCount},
    {"GETKEY", Keyword::GetKey},
    {"KELVOR", Keyword::Kelvor},
    {"CREAM", Keyword::Cream},
    {"BARRIER", Keyword::Barrier},
    {"NOTHING", Keyword::Nothing},
    {"NORTH", Keyword::North},
    {"NORTHEAST", Keyword::NorthEast},
    {"EAST", Keyword::East},
    {"SOUTHEAST", Keyword::SouthEast},
    {"SOUTH", Keyword::South},
    {"SOUTHWEST", Keyword::SouthWest},
    {"WEST", Keyword::West},
    {"NORTHWEST", Keyword::NorthWest},
}};

std::optional<Keyword> findKeyword(std::string_view token) {
  for (const KeywordEntry& entry : Keywords) {
    if (entry.name.size() == token.size() && entry.name[0] == token[0] &&
        std::memcmp(entry.name.data(), token.data(), token.size()) == 0) {
      return entry.keyword;
    }
  }
  return std::nullopt;
}

std::int16_t countOf(const Arena& arena, std::uint8_t code) {
  std::int16_t count = 0;
  for (std::uint8_t c : arena.neighbours) count = static_cast<std::int16_t>(count + (c == code ? 1 : 0));
  return count;
}

}  // namespace

std::optional<std::int32_t> numberLiteral(std::string_view token) {
  std::size_t pos = 0;
  const bool negative = !token.empty() && token[0] == '-';
  if (negative) pos = 1;
  if (pos >= token.size()) return std::nullopt;
  std::int64_t magnitude = 0;
  for (; pos < token.size(); ++pos) {
    const char c = token[pos];
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude >= (std::int64_t{1} << 31)) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

bool isKeyword(std::string_view token) { return !token.empty() && findKeyword(token).has_value(); }

std::optional<int> variableIndex(std::string_view token) {
  if (token.empty()) return std::nullopt;
  const char c = token[0];
  if (c == '@') return 0;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
  return std::nullopt;
}

std::int16_t operandValue(Game& g, std::string_view token, int slot) {
  if (std::optional<std::int32_t> number = numberLiteral(token)) return wrap16(*number);
  if (token.empty()) return 0;

  GameState& s = g.state;
  Robot& robot = s.roster[static_cast<std::size_t>(slot)];
  Arena& arena = s.arena;
  // Every keyword reads the surroundings as they are at this moment.
  scanNeighbours(arena, robot.x, robot.y);
  auto neighbour = [&](int k) -> std::int16_t {
    return arena.neighbours[static_cast<std::size_t>((robot.aim + k) & 7)];
  };

  if (std::optional<Keyword> keyword = findKeyword(token)) {
    switch (*keyword) {
      case Keyword::Ahead:
        return neighbour(0);
      case Keyword::AheadRight:
        return neighbour(1);
      case Keyword::Right:
        return neighbour(2);
      case Keyword::BehindRight:
        return neighbour(3);
      case Keyword::Behind:
        return neighbour(4);
      case Keyword::BehindLeft:
        return neighbour(5);
      case Keyword::Left:
        return neighbour(6);
      case Keyword::AheadLeft:
        return neighbour(7);
      case Keyword::Random:
        return static_cast<std::int16_t>(s.rng.random(8));
      case Keyword::GetAim:
        return robot.aim;
      case Keyword::CreamSupply:
        return robot.creamSupply;
      case Keyword::RocketSupply:
        return robot.rocketSupply;
      case Keyword::Alive:
        return arena.aliveCount;
      case Keyword::GetX:
        return robot.x;
      case Keyword::GetY:
        return robot.y;
      case Keyword::GetBuffer: {
        std::int16_t& buffer = s.variables[static_cast<std::size_t>(slot)][0];
        const std::int16_t value = buffer;
        buffer = 0;
        return value;
      }
      case Keyword::KelvorCount:
        return countOf(arena, cell::Robot);
      case Keyword::NothingCount:
        return countOf(arena, cell::Empty);
      case Keyword::CreamCount:
        return countOf(arena, cell::Cream);
      case Keyword::BarrierCount:
        return countOf(arena, cell::Wall);
      case Keyword::GetKey: {
        const std::int16_t value = robot.lastKey;
        robot.lastKey = 0;
        return value;
      }
      case Keyword::Kelvor:
        return cell::Robot;
      case Keyword::Cream:
        return cell::Cream;
      case Keyword::Barrier:
        return cell::Wall;
      case Keyword::Nothing:
        return cell::Empty;
      case Keyword::North:
        return 0;
      case Keyword::NorthEast:
        return 1;
      case Keyword::East:
        return 2;
      case Keyword::SouthEast:
        return 3;
      case Keyword::South:
        return 4;
      case Keyword::SouthWest:
        return 5;
      case Keyword::West:
        return 6;
      case Keyword::NorthWest:
        return 7;
    }
  }

  if (std::optional<int> index = variableIndex(token)) {
    return s.variables[static_cast<std::size_t>(slot)][static_cast<std::size_t>(*index)];
  }
  return 0;
}

}  // namespace kelvors
