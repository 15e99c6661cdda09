/*
 * Turns an operand token into a value, either at once for a running line or as a decoded operand
 * that readOperand evaluates later. Both routes share one keyword table and try number, keyword
 * and variable in the same order, so a token means the same in each. A token that fits none of
 * them counts as 0.
 */
#include "language/Operands.h"

#include <array>

#include "battle/ArenaSetup.h"
#include "language/WordTable.h"

namespace kelvors {

namespace {

// The value is an offset in eighth turns that readOperand adds to the robot's aim, modulo 8:
// AHEADRIGHT with aim 7 looks in direction (7 + 1) & 7 = 0.
constexpr DecodedOperand neighbour(int k) { return {OperandKind::Neighbour, static_cast<std::int16_t>(k)}; }
constexpr DecodedOperand reading(OperandKind kind) { return {kind, 0}; }
constexpr DecodedOperand count(std::uint8_t code) { return {OperandKind::Count, code}; }
constexpr DecodedOperand constant(int value) { return {OperandKind::Constant, static_cast<std::int16_t>(value)}; }

// Each word must appear once and the size must equal the number of entries: two equal texts share
// a bucket under every seed, so the compile-time seed search could not succeed.
constexpr WordTable<DecodedOperand, 33, 128> Keywords{std::array<Word<DecodedOperand>, 33>{{
    {"AHEAD", neighbour(0)},
    {"AHEADRIGHT", neighbour(1)},
    {"RIGHT", neighbour(2)},
    {"BEHINDRIGHT", neighbour(3)},
    {"BEHIND", neighbour(4)},
    {"BEHINDLEFT", neighbour(5)},
    {"LEFT", neighbour(6)},
    {"AHEADLEFT", neighbour(7)},
    {"RANDOM", reading(OperandKind::Random)},
    {"GETAIM", reading(OperandKind::GetAim)},
    {"CREAMSUPPLY", reading(OperandKind::CreamSupply)},
    {"ROCKETSUPPLY", reading(OperandKind::RocketSupply)},
    {"ALIVE", reading(OperandKind::Alive)},
    {"GETX", reading(OperandKind::GetX)},
    {"GETY", reading(OperandKind::GetY)},
    {"GETBUFFER", reading(OperandKind::GetBuffer)},
    {"KELVORCOUNT", count(cell::Robot)},
    {"NOTHINGCOUNT", count(cell::Empty)},
    {"CREAMCOUNT", count(cell::Cream)},
    {"BARRIERCOUNT", count(cell::Wall)},
    {"GETKEY", reading(OperandKind::GetKey)},
    {"KELVOR", constant(cell::Robot)},
    {"CREAM", constant(cell::Cream)},
    {"BARRIER", constant(cell::Wall)},
    {"NOTHING", constant(cell::Empty)},
    {"NORTH", constant(0)},
    {"NORTHEAST", constant(1)},
    {"EAST", constant(2)},
    {"SOUTHEAST", constant(3)},
    {"SOUTH", constant(4)},
    {"SOUTHWEST", constant(5)},
    {"WEST", constant(6)},
    {"NORTHWEST", constant(7)},
}}};

}  // namespace

std::optional<std::int32_t> numberLiteral(std::string_view token) {
  std::size_t pos = 0;
  const bool negative = !token.empty() && token[0] == '-';
  if (negative) pos = 1;
  // Empty tokens and a lone "-" have no digits and are not numbers.
  if (pos >= token.size()) return std::nullopt;
  std::int64_t magnitude = 0;
  for (; pos < token.size(); ++pos) {
    const char c = token[pos];
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + (c - '0');
    // Checking after each digit keeps the next multiplication far inside 64 bits, however long the
    // token is. 2147483647 passes; 2147483648 is refused, even after a minus sign.
    if (magnitude >= (std::int64_t{1} << 31)) return std::nullopt;
  }
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

bool isKeyword(std::string_view token) { return !token.empty() && Keywords.find(token).has_value(); }

std::optional<int> variableIndex(std::string_view token) {
  if (token.empty()) return std::nullopt;
  const char c = token[0];
  if (c == '@') return 0;
  // Only the first character counts, so "RANDM" names variable R, index 18.
  if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
  return std::nullopt;
}

std::int16_t operandValue(Game& g, std::string_view token, int slot) {
  if (std::optional<std::int32_t> number = numberLiteral(token)) return wrap16(*number);
  if (token.empty()) return 0;

  GameState& s = g.state;
  const Robot& robot = s.roster[static_cast<std::size_t>(slot)];
  // Every keyword reads the surroundings as they are at this moment.
  scanNeighbours(s.arena, robot.x, robot.y);

  // Keywords must come before variables, or ALIVE would be read as variable A.
  if (std::optional<DecodedOperand> keyword = Keywords.find(token)) return readOperand(s, *keyword, slot);
  if (std::optional<int> index = variableIndex(token)) {
    return s.variables[static_cast<std::size_t>(slot)][static_cast<std::size_t>(*index)];
  }
  // Reached by tokens such as "12A" or "<", which start with neither a letter nor "@".
  return 0;
}

// Nothing is read from the game here, so GETBUFFER, GETKEY and RANDOM take effect only when
// readOperand runs.
DecodedOperand decodeOperand(std::string_view token) {
  if (std::optional<std::int32_t> number = numberLiteral(token)) return constant(wrap16(*number));
  if (token.empty()) return constant(0);
  if (std::optional<DecodedOperand> keyword = Keywords.find(token)) return *keyword;
  if (std::optional<int> index = variableIndex(token))
    return {OperandKind::Variable, static_cast<std::int16_t>(*index)};
  return constant(0);
}

}  // namespace kelvors
