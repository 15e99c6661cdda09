/*
 * Checks the life of a rocket from launch through flight to its hit or loss, by the arena's cells,
 * the rocket table and the log of drawing and sound calls. Tests either go through fire, which
 * launches, flies one step and redraws the shooter, or place rockets straight into the table and
 * call moveRockets, one cell per call. The order of log entries matters as much as their content,
 * so tests clear the log before a step they compare whole.
 */
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "battle/Actions.h"

namespace kelvors::test {
namespace {

class Rockets : public BattleFixture {
 protected:
  Rockets() { state.settings.soundOn = false; }

  // What FIRE does once it has a rocket to spend.
  void fire(int slot) {
    // The order matters: the launched rocket starts on the shooter's own cell and its first step
    // clears that cell, so the robot has to be drawn again last.
    Robot& r = robot(slot);
    r.rocketSupply = wrap16(r.rocketSupply - 1);
    launchRocket(game, slot);
    moveRockets(game);
    drawRobot(game, slot, PutMode::Copy);
  }

  Robot& shooter(int slot, int x, int y, int aim, std::int16_t range, std::int16_t power) {
    Robot& r = standRobot(slot, x, y, aim);
    r.rocketRange = range;
    r.firepower = power;
    r.rocketSupply = 10;
    return r;
  }

  // Puts a rocket in mid-flight without a launch. The table entry, the in-flight count and the
  // arena cell are set together so that moveRockets finds them in agreement. Direction 0 flies up,
  // 2 right and 4 down; the power is fixed at 40.
  Rocket& flying(int index, int x, int y, int direction, int range) {
    Rocket& rocket = state.arena.rockets[static_cast<std::size_t>(index)];
    rocket = Rocket{1,
                    static_cast<std::uint8_t>(x),
                    static_cast<std::uint8_t>(y),
                    static_cast<std::uint8_t>(direction),
                    static_cast<std::int8_t>(range),
                    40};
    ++state.arena.rocketsInFlight;
    state.arena.at(x, y) = cell::Rocket;
    return rocket;
  }

  int rocketPictures() const {
    int n = 0;
    for (const auto& e : log) {
      // A match at position 0 means the entry starts with this picture's number; the space after
      // it keeps a number such as 1 from matching 12.
      for (int d = 0; d < 8; ++d) n += e.rfind("put " + std::to_string(ImageSet::rocketIndex(d)) + " ", 0) == 0;
    }
    return n;
  }
};

TEST_F(Rockets, ShortRangeRocketsFallShortOfARobotTwoCellsAway) {
  struct Case {
    std::int16_t range;
    bool hits;
    int pictures;
  };
  // Ranges 0 and 1 both fly a single cell, to (6, 5), which is the last one and so not drawn.
  // Range 2 is drawn there once and hits the robot at (7, 5) on its second step.
  for (const Case c : {Case{0, false, 0}, Case{1, false, 0}, Case{2, true, 1}}) {
    SCOPED_TRACE(::testing::Message() << "range " << c.range);
    resetArena(game);
    log.clear();
    state.arena.rockets = {};
    shooter(0, 5, 5, 2, c.range, 30);
    Robot& target = standRobot(1, 7, 5);
    fire(0);
    moveRockets(game);  // the turn's own flight step
    moveRockets(game);
    EXPECT_EQ(target.energy < 500, c.hits);
    EXPECT_EQ(rocketPictures(), c.pictures);
    EXPECT_EQ(cellAt(6, 5), cell::Empty);
    EXPECT_EQ(cellAt(7, 5), cell::Robot);
    for (const auto& rocket : state.arena.rockets) EXPECT_EQ(rocket.active, 0);
  }
}

TEST_F(Rockets, RangeZeroStillHitsTheAdjacentRobotWithinTheSameFire) {
  state.settings.soundOn = true;
  Robot& r = shooter(0, 5, 5, 3, 0, 60);
  Robot& target = standRobot(2, 6, 6, 1, 25, 500);
  Random expect = replay();
  // The loss is one draw with the bound 60 + 100 - 25 = 135, plus 1. Taking it from the replayed
  // generator also lets the state comparison below prove that the shot draws nothing else.
  const int loss = expect.random(60 + 100 - 25) + 1;

  fire(0);

  EXPECT_EQ(state.rng.state(), expect.state());
  EXPECT_EQ(target.energy, 500 - loss);
  EXPECT_EQ(r.rocketSupply, 9);
  EXPECT_EQ(cellAt(5, 5), cell::Robot);
  EXPECT_EQ(cellAt(6, 6), cell::Robot);
  // After the sweep: the shooter's cell is cleared by the rocket leaving
  // it, the target is hit, and the shooter is drawn back.
  Log tail(log.end() - 7, log.end());
  EXPECT_EQ(tail, (Log{cellBar(5, 5), putAtCell(ImageSet::maskIndex(1), 6, 6, PutMode::And),
                       putAtCell(ImageSet::hitIndex(1), 6, 6, PutMode::Xor), "tone 100", "bar 542,177-600,197",
                       "text 570,187 " + std::to_string(500 - loss),
                       putAtCell(ImageSet::robotIndex(0, 3), 5, 5, PutMode::Copy)}));
}

TEST_F(Rockets, ARocketIsDrawnOnTheCellsBeforeItsLastAndClearedBehind) {
  shooter(0, 3, 5, 2, 3, 10);
  fire(0);
  EXPECT_EQ(cellAt(4, 5), cell::Rocket);
  EXPECT_EQ(log.back(), putAtCell(ImageSet::robotIndex(0, 2), 3, 5, PutMode::Copy));
  // The redrawn shooter is the last entry, so the rocket's picture is the one before it.
  EXPECT_EQ(log[log.size() - 2], putAtCell(ImageSet::rocketIndex(2), 4, 5, PutMode::Copy));

  log.clear();
  moveRockets(game);
  EXPECT_EQ(log, (Log{cellBar(4, 5), putAtCell(ImageSet::rocketIndex(2), 5, 5, PutMode::Copy)}));
  EXPECT_EQ(cellAt(4, 5), cell::Empty);
  EXPECT_EQ(cellAt(5, 5), cell::Rocket);

  log.clear();
  moveRockets(game);  // third cell: range spent, flown but not drawn
  EXPECT_EQ(log, (Log{cellBar(5, 5)}));
  EXPECT_EQ(cellAt(5, 5), cell::Empty);
  EXPECT_EQ(cellAt(6, 5), cell::Empty);
  EXPECT_EQ(state.arena.rockets[0].active, 0);
  // A spent rocket is only marked inactive; its slot keeps the last position it reached.
  EXPECT_EQ(state.arena.rockets[0].x, 6);
}

// Slots move in ascending order: rocket 0 meets rocket 1 still on (6, 5) and is lost, then rocket
// 1 moves on to (7, 5). In the opposite order both would have flown.
TEST_F(Rockets, ARocketFlyingIntoAnotherVanishesAndTheOtherFliesOn) {
  flying(0, 5, 5, 2, 9);
  flying(1, 6, 5, 2, 9);
  moveRockets(game);
  EXPECT_EQ(state.arena.rockets[0].active, 0);
  EXPECT_EQ(state.arena.rockets[1].active, 1);
  EXPECT_EQ(cellAt(5, 5), cell::Empty);
  EXPECT_EQ(cellAt(6, 5), cell::Empty);
  EXPECT_EQ(cellAt(7, 5), cell::Rocket);
}

TEST_F(Rockets, WallsAndBarriersStopRockets) {
  flying(0, 14, 5, 2, 9);  // into the east border
  flying(1, 5, 5, 0, 9);
  state.arena.at(5, 4) = cell::Wall;
  moveRockets(game);
  for (int i : {0, 1}) EXPECT_EQ(state.arena.rockets[static_cast<std::size_t>(i)].active, 0);
  EXPECT_EQ(cellAt(14, 5), cell::Empty);
  EXPECT_EQ(cellAt(5, 5), cell::Empty);
  EXPECT_EQ(cellAt(5, 4), cell::Wall);
  EXPECT_EQ(rocketPictures(), 0);
}

TEST_F(Rockets, ARocketCrossingCreamDestroysIt) {
  flying(0, 5, 5, 4, 9);
  state.arena.at(5, 6) = cell::Cream;
  moveRockets(game);
  // The rocket's mark replaces the cream, so nothing is left to restore when the rocket moves on
  // and empties the cell.
  EXPECT_EQ(cellAt(5, 6), cell::Rocket);
  moveRockets(game);
  EXPECT_EQ(cellAt(5, 6), cell::Empty);
  EXPECT_EQ(cellAt(5, 7), cell::Rocket);
}

// The new rocket in slot 0 moves first and empties (5, 5), so the one in slot 5 enters it without
// a hit and the energy stays at 500.
TEST_F(Rockets, TheShootersCellIsOpenToOtherRocketsDuringItsFlightPass) {
  Robot& r = shooter(0, 5, 5, 2, 5, 10);
  flying(5, 5, 4, 4, 9);  // a later slot coming down onto the shooter
  fire(0);
  EXPECT_EQ(state.arena.rockets[0].active, 1);  // the new rocket took the first free slot
  EXPECT_EQ(state.arena.rockets[5].active, 1);
  EXPECT_EQ(state.arena.rockets[5].y, 5);
  EXPECT_EQ(r.energy, 500);
  EXPECT_EQ(cellAt(5, 5), cell::Robot);
}

TEST_F(Rockets, AFullTableLosesTheRocketButEveryRocketStillFlies) {
  state.settings.soundOn = true;
  // The rockets fly up from rows 10 and 12 into rows 9 and 11, which are free, so none is lost and
  // no slot opens.
  for (int i = 0; i < RocketSlots; ++i) flying(i, 1 + i % 14, i < 14 ? 10 : 12, 0, 9);
  Robot& r = shooter(0, 10, 12, 2, 5, 10);
  const auto before = state.rng.state();

  fire(0);

  EXPECT_EQ(r.rocketSupply, 9);
  // The sweep of 24 steps with two tones each sounds even though no slot was free.
  EXPECT_EQ(entries("tone").size(), 48u);
  for (int i = 0; i < RocketSlots; ++i) {
    const Rocket& rocket = state.arena.rockets[static_cast<std::size_t>(i)];
    EXPECT_EQ(rocket.active, 1) << i;
    EXPECT_EQ(rocket.y, i < 14 ? 9 : 11) << i;
    EXPECT_EQ(rocket.rangeLeft, 8) << i;
  }
  EXPECT_EQ(state.rng.state(), before);
}

TEST_F(Rockets, LaunchFillsTheFirstFreeSlotFromTheShooter) {
  Robot& r = shooter(3, 8, 9, 6, 77, 55);
  state.arena.rockets[0].active = 1;
  state.arena.rocketsInFlight = 1;
  launchRocket(game, 3);
  const Rocket& rocket = state.arena.rockets[1];
  EXPECT_EQ(rocket.active, 1);
  EXPECT_EQ(rocket.x, 8);
  EXPECT_EQ(rocket.y, 9);
  EXPECT_EQ(rocket.direction, 6);
  EXPECT_EQ(rocket.rangeLeft, 77);
  EXPECT_EQ(rocket.power, 55);
  EXPECT_EQ(state.arena.rockets[2].active, 0);
  EXPECT_EQ(r.rocketSupply, 10);  // the supply is FIRE's business
  EXPECT_TRUE(log.empty());       // silent with the sound off: no sweep, no wait
}

TEST_F(Rockets, FireSoundSweepsDownAndUpOneMillisecondAPieceThenStops) {
  fireSound(game);
  Log expected;
  for (int s = 1; s <= 24; ++s) {
    // The first tone of a step falls from 482 to 22 and the second rises from 70 to 553 as s goes
    // from 1 to 24.
    expected.push_back("tone " + std::to_string(502 - 20 * s));
    expected.push_back("delay 1");
    expected.push_back("tone " + std::to_string(21 * s + 49));
    expected.push_back("delay 1");
  }
  expected.push_back("silence");
  EXPECT_EQ(log, expected);
  EXPECT_EQ(expected[0], "tone 482");
  EXPECT_EQ(expected[expected.size() - 3], "tone 553");
}

TEST_F(Rockets, OutOfRangeFirepowerAndRangeAreTakenAsTheNearestEnd) {
  struct Case {
    std::int16_t firepower, range;
    int power, rangeLeft;
  };
  // Both values are held to 0..100 before they are stored. The limit must come before the
  // narrowing: a range of 300 cast straight to the 8-bit field would turn into 44.
  for (const Case c : {Case{-5, -5, 0, 0}, Case{300, 300, 100, 100}, Case{-32768, 32767, 0, 100}}) {
    state.arena.rockets = {};
    shooter(0, 5, 5, 2, c.range, c.firepower);
    launchRocket(game, 0);
    EXPECT_EQ(state.arena.rockets[0].power, c.power) << c.firepower;
    EXPECT_EQ(state.arena.rockets[0].rangeLeft, c.rangeLeft) << c.range;
  }
}

}  // namespace
}  // namespace kelvors::test
