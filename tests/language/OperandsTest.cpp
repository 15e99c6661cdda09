/*
 * Checks how one token becomes a 16-bit value: as a number, a named constant, a reading of the
 * robot or its surroundings, or a variable. Each test places robots and cells through the fixture
 * and then asks for tokens directly, without running a program line. Some readings change the
 * state, since the message buffer and the last key are cleared when read, so the order of calls
 * matters in those tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "language/Operands.h"
#include "tests/language/LanguageFixture.h"

namespace kelvors::test {
namespace {

class Operands : public LanguageFixture {
 protected:
  // This bypasses the tokenizer, so the tests pass tokens in upper case, as the tokenizer would
  // deliver them.
  std::int16_t value(std::string_view token, int slot = 0) { return operandValue(game, token, slot); }
};

TEST_F(Operands, NumbersAreReducedTo16Bits) {
  makeRobot(0, {});
  // Only the low 16 bits survive, read as signed: 65535 is all ones and gives -1, 65536 leaves 0,
  // and -32769 wraps to 32767.
  const std::vector<std::pair<std::string, std::int16_t>> cases = {
      {"0", 0},          {"7", 7},      {"-5", -5},   {"0042", 42},      {"-0", 0},          {"32767", 32767},
      {"32768", -32768}, {"65535", -1}, {"65536", 0}, {"-32769", 32767}, {"2147483647", -1}, {"-2147483647", 1},
  };
  for (const auto& [token, expected] : cases) EXPECT_EQ(value(token), expected) << token;
}

TEST_F(Operands, WhatIsNoNumberFallsBackToVariablesOrZero) {
  makeRobot(0, {});
  var(0, 'X') = 11;
  var(0, 'N') = 12;
  var(0, 'A') = 13;
  var(0, '@') = 14;
  // Keywords match only as a whole. NORTHERN is not NORTH and reads variable N, and ALIVEX reads
  // A. A token that starts with neither a letter nor `@` and is no number gives 0, as 5X does.
  const std::vector<std::pair<std::string, std::int16_t>> cases = {
      {"", 0},           {"X5", 11},         {"XRAY", 11},       {"NORTHERN", 12}, {"ALIVEX", 13},
      {"@", 14},         {"5X", 0},          {"-A", 0},          {".", 0},         {"=", 0},
      {"<", 0},          {"-", 0},           {"99999999999", 0},  // eleven nines: not below 2^31, and no letter first
      {"2147483648", 0}, {"-2147483648", 0},
  };
  for (const auto& [token, expected] : cases) EXPECT_EQ(value(token), expected) << token;
}

TEST_F(Operands, ConstantsAndRobotState) {
  Robot& r = makeRobot(0, {}, 14, 7, 9, 3);
  r.creamSupply = 4;
  r.rocketSupply = 6;
  // The second robot is there for ALIVE, which must count both.
  makeRobot(1, {}, 14, 2, 2);
  const std::vector<std::pair<std::string, std::int16_t>> cases = {
      {"KELVOR", 66}, {"CREAM", 67},      {"BARRIER", 87},     {"NOTHING", 32},  {"NORTH", 0}, {"NORTHEAST", 1},
      {"EAST", 2},    {"SOUTHEAST", 3},   {"SOUTH", 4},        {"SOUTHWEST", 5}, {"WEST", 6},  {"NORTHWEST", 7},
      {"GETAIM", 3},  {"CREAMSUPPLY", 4}, {"ROCKETSUPPLY", 6}, {"ALIVE", 2},     {"GETX", 7},  {"GETY", 9},
  };
  for (const auto& [token, expected] : cases) EXPECT_EQ(value(token), expected) << token;
}

TEST_F(Operands, NeighboursAreReadRelativeToTheAim) {
  makeRobot(0, {}, 14, 5, 5, 2);        // facing east
  state.arena.at(6, 5) = cell::Wall;    // east: ahead
  state.arena.at(5, 4) = cell::Cream;   // north: left
  state.arena.at(4, 5) = cell::Robot;   // west: behind
  state.arena.at(6, 6) = cell::Rocket;  // south-east: ahead right
  // Directions are counted clockwise from the aim in steps of 45 degrees. With aim 2, RIGHT is
  // direction 4, south, and LEFT is 2 + 6 = 8, which wraps to 0, north. The four counts add up to
  // 7 of the 8 neighbours because the rocket belongs to none of them.
  const std::vector<std::pair<std::string, std::int16_t>> cases = {
      {"AHEAD", 87},      {"AHEADRIGHT", 82},  {"RIGHT", 32},     {"BEHINDRIGHT", 32},
      {"BEHIND", 66},     {"BEHINDLEFT", 32},  {"LEFT", 67},      {"AHEADLEFT", 32},
      {"KELVORCOUNT", 1}, {"NOTHINGCOUNT", 4}, {"CREAMCOUNT", 1}, {"BARRIERCOUNT", 1},
  };
  for (const auto& [token, expected] : cases) EXPECT_EQ(value(token), expected) << token;
}

TEST_F(Operands, SensorsSeeTheBorderWallsAndTheArenaAsItIsNow) {
  makeRobot(0, {}, 14, 1, 1, 0);  // top-left corner of the interior
  EXPECT_EQ(value("AHEAD"), 87);
  // The corner touches three wall cells in row 0 and two in column 0, which leaves (2, 1), (1, 2)
  // and (2, 2) empty.
  EXPECT_EQ(value("BARRIERCOUNT"), 5);
  EXPECT_EQ(value("NOTHINGCOUNT"), 3);
  state.arena.at(2, 2) = cell::Robot;
  // No stale neighbour table: the next reading scans again.
  EXPECT_EQ(value("KELVORCOUNT"), 1);
  EXPECT_EQ(value("NOTHINGCOUNT"), 2);
}

TEST_F(Operands, GetBufferAndGetKeyAreReadOnce) {
  Robot& r = makeRobot(0, {});
  var(0, '@') = 42;
  EXPECT_EQ(value("GETBUFFER"), 42);
  EXPECT_EQ(value("GETBUFFER"), 0);
  r.lastKey = 97;
  EXPECT_EQ(value("GETKEY"), 97);
  EXPECT_EQ(value("GETKEY"), 0);
  // A negative key code comes back with its sign and is cleared as well.
  r.lastKey = -72;
  EXPECT_EQ(value("GETKEY"), -72);
  EXPECT_EQ(r.lastKey, 0);
}

TEST_F(Operands, RandomCoversZeroToSevenOnly) {
  makeRobot(0, {});
  std::vector<int> seen(8, 0);
  for (int i = 0; i < 2000; ++i) {
    const int v = value("RANDOM");
    ASSERT_GE(v, 0);
    ASSERT_LE(v, 7);
    ++seen[static_cast<std::size_t>(v)];
  }
  // An even spread puts about 250 of the 2000 draws on each value. The fixture seeds the generator
  // with a fixed number, so the counts are the same on each run.
  for (int count : seen) EXPECT_GT(count, 150);
}

}  // namespace
}  // namespace kelvors::test
