/*
 * Checks the steps that prepare a battle: walling the arena, placing robots and then barriers, and
 * the small helpers that scan, clear and draw single cells. The fixture has already seeded the
 * generator and reset the arena when a test starts. Placement depends on the random generator and
 * on what the grid holds, so tests replay the draws on a copy, block chosen cells and then compare
 * positions, log and generator state. Robots go in before barriers, and both must respect cells
 * that are already taken.
 */
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "BattleFixture.h"
#include "battle/ArenaSetup.h"

namespace kelvors::test {
namespace {

using ArenaSetup = BattleFixture;

// Coordinates run from 0, so the interior is x 1 to 14 and y 1 to 12, the same ranges the
// placement draws cover.
bool isBorder(int x, int y) { return x == 0 || y == 0 || x == ArenaWidth - 1 || y == ArenaHeight - 1; }

TEST_F(ArenaSetup, ResetArenaWallsTheBorderAndEmptiesTheInteriorWithoutDrawing) {
  // The fixture has already reset the arena once. Filling it with cream first makes any cell that
  // this reset misses show up.
  for (auto& column : state.arena.cells) column.fill(cell::Cream);
  resetArena(game);
  for (int x = 0; x < ArenaWidth; ++x) {
    for (int y = 0; y < ArenaHeight; ++y) {
      EXPECT_EQ(cellAt(x, y), isBorder(x, y) ? cell::Wall : cell::Empty) << x << "," << y;
    }
  }
  EXPECT_TRUE(log.empty());
}

TEST_F(ArenaSetup, PlaceRobotsDrawsBothCoordinatesAgainWhenTheCellIsTaken) {
  robot(1).inUse = 1;
  robot(1).aim = 2;
  robot(3).inUse = 1;
  robot(3).aim = 5;

  // Block the cell of slot 1's first draw so that it has to draw again.
  Random r = replay();
  // This uses up slot 1's first draw on the copy, so the loop below starts at its second try, as
  // the game must after finding the cell taken.
  const int blockedX = r.random(14) + 1;
  const int blockedY = r.random(12) + 1;
  state.arena.at(blockedX, blockedY) = cell::Wall;
  int x1 = 0, y1 = 0;
  do {
    x1 = r.random(14) + 1;
    y1 = r.random(12) + 1;
  } while (x1 == blockedX && y1 == blockedY);
  int x3 = 0, y3 = 0;
  do {
    x3 = r.random(14) + 1;
    // Slot 3 has two cells to avoid, the blocked one and the one slot 1 has just taken. Slots are
    // served in rising order.
    y3 = r.random(12) + 1;
  } while ((x3 == blockedX && y3 == blockedY) || (x3 == x1 && y3 == y1));

  placeRobots(game);

  // Equal states show that each retry took two new numbers, not just a new x or a new y.
  EXPECT_EQ(state.rng.state(), r.state());
  EXPECT_EQ(state.arena.aliveCount, 2);
  EXPECT_EQ(std::make_pair(int{robot(1).x}, int{robot(1).y}), std::make_pair(x1, y1));
  EXPECT_EQ(std::make_pair(int{robot(3).x}, int{robot(3).y}), std::make_pair(x3, y3));
  EXPECT_EQ(cellAt(x1, y1), cell::Robot);
  EXPECT_EQ(cellAt(x3, y3), cell::Robot);
  // Each robot drawn once, facing the way it last faced.
  EXPECT_EQ(log, (Log{putAtCell(ImageSet::robotIndex(1, 2), x1, y1, PutMode::Copy),
                      putAtCell(ImageSet::robotIndex(3, 5), x3, y3, PutMode::Copy)}));
}

TEST_F(ArenaSetup, PlaceRobotsResetsBattleFieldsVariablesAndRocketFlagsOnly) {
  Robot& r = robot(0);
  r.inUse = 1;
  r.aim = 6;
  r.maxRockets = 7;
  r.maxCream = 4;
  r.maxEnergy = 16;
  r.stallTurns = 9;
  r.placing = 3;
  r.line = 42;
  r.returnStack.fill(77);
  r.returnDepth = 5;
  r.winnings = 11;
  r.credits = 13;
  r.lastKey = -59;
  // Slot 2 is not in use. Its old values must survive, with alive at 0.
  Robot& empty = robot(2);
  empty.energy = 123;
  empty.x = 4;
  empty.stallTurns = 8;
  // Dirties the variables of all slots, used or not, because all of them must be cleared.
  for (auto& vars : state.variables) vars.fill(5);
  for (auto& rocket : state.arena.rockets) rocket = Rocket{1, 3, 4, 6, 9, 50};
  state.arena.rocketsInFlight = RocketSlots;

  placeRobots(game);

  EXPECT_EQ(r.alive, 1);
  EXPECT_EQ(r.rocketSupply, 7);
  EXPECT_EQ(r.creamSupply, 4);
  // Energy starts at ten times maxEnergy: 16 * 10 = 160.
  EXPECT_EQ(r.energy, 160);
  EXPECT_EQ(r.stallTurns, 0);
  EXPECT_EQ(r.placing, 0);
  EXPECT_EQ(r.line, 1);
  // The entries checked run from 1 to ReturnStackSize; entry 0 is not looked at. They go back to
  // 1, the same value as the starting line.
  for (int i = 1; i <= ReturnStackSize; ++i) EXPECT_EQ(r.returnStack[static_cast<std::size_t>(i)], 1) << i;
  EXPECT_EQ(r.returnDepth, 0);
  // The aim, winnings, credits and key are carried over from one battle to the next.
  EXPECT_EQ(r.aim, 6);
  EXPECT_EQ(r.winnings, 11);
  EXPECT_EQ(r.credits, 13);
  EXPECT_EQ(r.lastKey, -59);

  EXPECT_EQ(empty.alive, 0);
  EXPECT_EQ(empty.energy, 123);
  EXPECT_EQ(empty.x, 4);
  EXPECT_EQ(empty.stallTurns, 8);

  for (const auto& vars : state.variables) {
    for (auto v : vars) EXPECT_EQ(v, 0);
  }
  EXPECT_EQ(state.arena.rocketsInFlight, 0);
  for (const auto& rocket : state.arena.rockets) {
    EXPECT_EQ(rocket.active, 0);
    EXPECT_EQ(rocket.direction, 6);  // the rest of a free slot is left alone
    EXPECT_EQ(rocket.power, 50);
  }
}

TEST_F(ArenaSetup, EmptyRosterPlacesNobodyAndDrawsNoNumber) {
  for (auto& r : state.roster) r.inUse = 0;
  const auto before = state.rng.state();
  placeRobots(game);
  EXPECT_EQ(state.arena.aliveCount, 0);
  EXPECT_EQ(state.rng.state(), before);
  EXPECT_TRUE(log.empty());
}

TEST_F(ArenaSetup, RobotWithoutEnergyIsStillPlacedAndCounted) {
  robot(0).inUse = 1;
  robot(0).maxEnergy = 0;
  placeRobots(game);
  // Placement goes by inUse and not by energy: 0 * 10 = 0 still gives a living robot that counts.
  EXPECT_EQ(robot(0).alive, 1);
  EXPECT_EQ(robot(0).energy, 0);
  EXPECT_EQ(state.arena.aliveCount, 1);
}

TEST_F(ArenaSetup, BarrierAttemptsDrawTwoNumbersWhenDroppedAndThreeWhenPlaced) {
  // This is the number of attempts, not of barriers: here three attempts give two barriers.
  state.settings.maxBarriers = 3;
  // Occupy the cell of the second attempt so that it is dropped.
  Random r = replay();
  // The declarators are evaluated in order, so x is drawn before y, as in the game.
  const int ax = r.random(14) + 1, ay = r.random(12) + 1;
  const int aPicture = r.random(6) + 1;
  // No picture is drawn for this attempt, as its cell will be taken. The whole run is 3 + 2 + 3 =
  // 8 draws.
  const int bx = r.random(14) + 1, by = r.random(12) + 1;
  ASSERT_FALSE(ax == bx && ay == by) << "pick another seed";
  state.arena.at(bx, by) = cell::Robot;
  const int cx = r.random(14) + 1, cy = r.random(12) + 1;
  // The replay holds only if the third cell is free; if the seed made it meet an earlier one, the
  // test stops here.
  ASSERT_FALSE((cx == ax && cy == ay) || (cx == bx && cy == by)) << "pick another seed";
  const int cPicture = r.random(6) + 1;

  placeBarriers(game);

  EXPECT_EQ(state.rng.state(), r.state());
  EXPECT_EQ(cellAt(ax, ay), cell::Wall);
  EXPECT_EQ(cellAt(bx, by), cell::Robot);
  EXPECT_EQ(cellAt(cx, cy), cell::Wall);
  EXPECT_EQ(log, (Log{putAtCell(ImageSet::barrierIndex(aPicture), ax, ay, PutMode::Copy),
                      putAtCell(ImageSet::barrierIndex(cPicture), cx, cy, PutMode::Copy)}));
}

TEST_F(ArenaSetup, NoBarrierAttemptAtZero) {
  state.settings.maxBarriers = 0;
  const auto before = state.rng.state();
  placeBarriers(game);
  EXPECT_EQ(state.rng.state(), before);
  EXPECT_TRUE(log.empty());
}

// The whole set-up for many seeds, with the most barriers: nothing on the
// border, no shared cells, barriers only where nothing stood.
TEST_F(ArenaSetup, FullSetUpKeepsEveryPieceOnItsOwnInteriorCell) {
  // With the five slots in use, each seed must end with five robots.
  for (auto& r : state.roster) r.inUse = 1;
  state.settings.maxBarriers = 255;
  for (std::uint32_t seed = 1; seed <= 200; ++seed) {
    state.rng.seed(seed);
    resetArena(game);
    // The count starts again for each seed, since exactly 5 is expected at the end of each pass.
    state.arena.aliveCount = 0;
    placeRobots(game);
    std::set<std::pair<int, int>> robots;
    // A set keeps equal positions once, so two robots on one cell would leave fewer than five
    // entries.
    for (const auto& r : state.roster) {
      ASSERT_FALSE(isBorder(r.x, r.y));
      robots.insert({r.x, r.y});
    }
    ASSERT_EQ(robots.size(), 5u) << "seed " << seed;
    placeBarriers(game);
    int robotCells = 0, barriers = 0;
    for (int x = 0; x < ArenaWidth; ++x) {
      for (int y = 0; y < ArenaHeight; ++y) {
        if (isBorder(x, y)) {
          ASSERT_EQ(cellAt(x, y), cell::Wall);
          continue;
        }
        robotCells += cellAt(x, y) == cell::Robot;
        // The border is skipped above and resetArena empties the interior, so a wall found here is
        // a barrier.
        barriers += cellAt(x, y) == cell::Wall;
      }
    }
    // Counted after the barriers are in, so a barrier put over a robot would lower this number.
    ASSERT_EQ(robotCells, 5) << "seed " << seed;
    // The interior has 14 * 12 = 168 cells and five hold robots. The 255 attempts outnumber the
    // 163 left, so many must be dropped.
    ASSERT_LE(barriers, 168 - 5);
    ASSERT_GT(barriers, 0);
    ASSERT_EQ(state.arena.aliveCount, 5);
  }
}

// The index in neighbours is the direction number used for aims: 0 north, 2 east, 4 south, 6 west,
// with the diagonals between.
TEST_F(ArenaSetup, ScanNeighboursReadsClockwiseFromNorthIncludingTheBorder) {
  // Cell (1, 1) in the north-west corner of the interior.
  state.arena.at(2, 1) = cell::Robot;   // east
  state.arena.at(2, 2) = cell::Cream;   // south-east
  state.arena.at(1, 2) = cell::Rocket;  // south
  scanNeighbours(state.arena, 1, 1);
  EXPECT_EQ(state.arena.neighbours, (std::array<std::uint8_t, 8>{cell::Wall, cell::Wall, cell::Robot, cell::Cream,
                                                                 cell::Rocket, cell::Wall, cell::Wall, cell::Wall}));
  // The opposite corner replaces all eight entries of the first scan; only north, west and
  // north-west are inside the border.
  scanNeighbours(state.arena, 14, 12);
  EXPECT_EQ(state.arena.neighbours, (std::array<std::uint8_t, 8>{cell::Empty, cell::Wall, cell::Wall, cell::Wall,
                                                                 cell::Wall, cell::Wall, cell::Empty, cell::Empty}));
}

TEST_F(ArenaSetup, ClearCellEmptiesTheCellAndBarsItsPixels) {
  state.arena.at(14, 12) = cell::Rocket;
  clearCell(game, 14, 12);
  EXPECT_EQ(cellAt(14, 12), cell::Empty);
  // A cell is 32 by 25 pixels and the bar includes its edges: 14 * 32 = 448 to 448 + 31 = 479, and
  // 12 * 25 = 300 to 300 + 24 = 324.
  EXPECT_EQ(log, (Log{"bar 448,300-479,324"}));
}

TEST_F(ArenaSetup, DrawRobotMarksTheCellAndPutsTheSlotsPictureForItsAim) {
  Robot& r = robot(4);
  r.x = 3;
  r.y = 7;
  r.aim = 7;
  drawRobot(game, 4, PutMode::Xor);
  EXPECT_EQ(cellAt(3, 7), cell::Robot);
  // Cell (3, 7) starts at pixel 3 * 32 = 96, 7 * 25 = 175, and the put mode is passed on as given.
  EXPECT_EQ(log, (Log{put(ImageSet::robotIndex(4, 7), 96, 175, PutMode::Xor)}));
  EXPECT_EQ(r.aim, 7);
  // Drawing neither needs nor sets the alive flag; the robot was drawn with it at 0.
  EXPECT_EQ(r.alive, 0);
}

}  // namespace
}  // namespace kelvors::test
