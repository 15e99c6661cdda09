#include <gtest/gtest.h>

#include <vector>

#include "BattleFixture.h"
#include "battle/Actions.h"

namespace kelvors::test {
namespace {

// Steps are offsets from the aim in eighths of a turn: with aim 2 (east) Move goes east and
// Backup, four eighths further on, goes west.
constexpr int Move = 0;
constexpr int Backup = 4;

// Takes the left log by value, so joining leaves both operands as they were. Order counts, since
// logs are compared entry by entry.
Log operator+(Log a, const Log& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class Actions : public BattleFixture {
 protected:
  // The fixture's constructor has run by now, so the generator is seeded and the arena reset.
  // Tests that need tones switch the sound on themselves.
  Actions() { state.settings.soundOn = false; }
};

// ---- Stepping ----

TEST_F(Actions, MoveAndBackupStepIntoEmptyCellsKeepingTheAim) {
  Robot& r = standRobot(0, 5, 5, 2);
  // A step into an empty cell must cost neither a random number nor energy; both are checked at
  // the end.
  const auto before = state.rng.state();

  stepRobot(game, 0, Move);
  EXPECT_EQ(std::make_pair(int{r.x}, int{r.y}), std::make_pair(6, 5));
  EXPECT_EQ(cellAt(5, 5), cell::Empty);
  EXPECT_EQ(cellAt(6, 5), cell::Robot);

  stepRobot(game, 0, Backup);
  EXPECT_EQ(std::make_pair(int{r.x}, int{r.y}), std::make_pair(5, 5));
  EXPECT_EQ(r.aim, 2);
  EXPECT_EQ(cellAt(6, 5), cell::Empty);

  // In each step the old cell is barred first and the robot is then drawn in the new one.
  EXPECT_EQ(log, (Log{cellBar(5, 5), putAtCell(ImageSet::robotIndex(0, 2), 6, 5, PutMode::Copy), cellBar(6, 5),
                      putAtCell(ImageSet::robotIndex(0, 2), 5, 5, PutMode::Copy)}));
  EXPECT_EQ(state.rng.state(), before);
  EXPECT_EQ(r.energy, 500);
}

TEST_F(Actions, BumpLossDependsOnArmorAndEveryObstacleBumps) {
  struct Case {
    std::int16_t armor;
    int range;  // the loss is random(range)
  };
  // The ranges follow (100 - armor) / 10 in whole numbers: armor 5 gives 95 / 10 = 9, armor 89
  // gives 11 / 10 = 1 and armor 91 gives 9 / 10 = 0.
  const Case cases[] = {{0, 10}, {5, 9}, {89, 1}, {90, 1}, {91, 0}, {100, 0}};
  const std::uint8_t obstacles[] = {cell::Wall, cell::Rocket};
  for (const Case& c : cases) {
    for (std::uint8_t obstacle : obstacles) {
      resetArena(game);
      // The previous case left its status row in the log, which would spoil the exact comparison
      // below.
      log.clear();
      Robot& r = standRobot(1, 5, 5, 0, c.armor, 300);
      state.arena.at(5, 4) = obstacle;
      Random expect = replay();
      // The number is drawn for range 0 as well, because the generator states must also agree for
      // the high armors.
      const int loss = expect.random(c.range);

      stepRobot(game, 1, Move);

      SCOPED_TRACE(::testing::Message() << "armor " << c.armor << " obstacle " << char(obstacle));
      EXPECT_EQ(state.rng.state(), expect.state());
      EXPECT_EQ(r.energy, 300 - loss);
      EXPECT_EQ(std::make_pair(int{r.x}, int{r.y}), std::make_pair(5, 5));
      EXPECT_EQ(cellAt(5, 4), obstacle);
      // A bump rewrites the status row and nothing else: the robot has not moved, so the arena
      // gets no bar or picture.
      EXPECT_EQ(log, statusText(1, std::to_string(300 - loss)));
    }
  }
}

TEST_F(Actions, BumpIntoTheBorderWall) {
  Robot& r = standRobot(0, 1, 1, 7, 0, 300);  // facing north-west, into the corner
  Random expect = replay();
  // Armor 0 gives the full range of 10. The wall at (0, 0) comes from resetArena in the fixture,
  // not from the test.
  const int loss = expect.random(10);
  stepRobot(game, 0, Move);
  EXPECT_EQ(r.energy, 300 - loss);
  EXPECT_EQ(state.rng.state(), expect.state());
}

TEST_F(Actions, RamHurtsTheRammedRobotThenBumpsTheMover) {
  state.settings.soundOn = true;
  Robot& mover = standRobot(0, 5, 5, 2, 30, 400);
  Robot& target = standRobot(1, 6, 5, 4, 20, 500);
  Random expect = replay();
  // The mover's armor adds to the damage and the target's takes away from it: 30 + 100 - 20 = 110.
  // This draw comes before the mover's own bump.
  const int damage = expect.random(30 + 100 - 20) + 1;
  // The mover's armor of 30 gives (100 - 30) / 10 = 7.
  const int bump = expect.random(7);

  stepRobot(game, 0, Move);

  EXPECT_EQ(state.rng.state(), expect.state());
  EXPECT_EQ(target.energy, 500 - damage);
  EXPECT_EQ(mover.energy, 400 - bump);
  EXPECT_EQ(std::make_pair(int{mover.x}, int{mover.y}), std::make_pair(5, 5));
  // The hit picture follows the target's aim (4) and goes on in two parts, the mask with And and
  // then the picture with Xor. The target's status row is written before the mover's.
  EXPECT_EQ(log, (Log{putAtCell(ImageSet::maskIndex(4), 6, 5, PutMode::And),
                      putAtCell(ImageSet::hitIndex(4), 6, 5, PutMode::Xor), "tone 100"} +
                  statusText(1, std::to_string(500 - damage)) + statusText(0, std::to_string(400 - bump))));
}

TEST_F(Actions, RamThatKillsStillLeavesTheMoverBumpedWhereItStood) {
  state.settings.soundOn = true;
  Robot& mover = standRobot(0, 5, 5, 2, 0, 400);
  Robot& target = standRobot(3, 6, 5, 0, 100, 1);
  Random expect = replay();
  const int damage = expect.random(0 + 100 - 100) + 1;  // always 1
  // The tones are drawn inside the ram, between the damage and the bump. A braced list is
  // evaluated from left to right, which keeps the three draws in order.
  const int tones[] = {expect.random(100) + 50, expect.random(100) + 50, expect.random(100) + 50};
  const int bump = expect.random(10);

  stepRobot(game, 0, Move);

  EXPECT_EQ(damage, 1);
  EXPECT_EQ(state.rng.state(), expect.state());
  // Energy 1 - 1 = 0 already counts as dead. Two robots were alive, so the target gets placing 2
  // and the count drops to 1.
  EXPECT_EQ(target.energy, 0);
  EXPECT_EQ(target.alive, 0);
  EXPECT_EQ(target.placing, 2);
  EXPECT_EQ(state.arena.aliveCount, 1);
  EXPECT_EQ(cellAt(6, 5), cell::Empty);
  // The cell ahead is empty by now, yet the mover stays where it is and still pays for the bump.
  EXPECT_EQ(std::make_pair(int{mover.x}, int{mover.y}), std::make_pair(5, 5));
  EXPECT_EQ(mover.energy, 400 - bump);
  EXPECT_EQ(entries("tone"), (Log{"tone 100", "tone " + std::to_string(tones[0]), "tone " + std::to_string(tones[1]),
                                  "tone " + std::to_string(tones[2])}));
}

TEST_F(Actions, BackupOntoCreamStallsAndDrawsTheRobotIntoTheCream) {
  Robot& r = standRobot(2, 5, 5, 2);
  state.arena.at(4, 5) = cell::Cream;
  Random expect = replay();
  const int stall = expect.random(200) + 10;

  stepRobot(game, 2, Backup);

  EXPECT_EQ(state.rng.state(), expect.state());
  EXPECT_EQ(r.stallTurns, stall);
  EXPECT_EQ(std::make_pair(int{r.x}, int{r.y}), std::make_pair(4, 5));
  EXPECT_EQ(r.aim, 2);
  EXPECT_EQ(cellAt(4, 5), cell::Robot);
  // A step into an empty cell uses Copy; over cream the robot goes on with And and Xor, so the
  // cream picture is not simply replaced. On the grid the cream is gone, as the cell now holds
  // Robot.
  EXPECT_EQ(log, (Log{cellBar(5, 5), putAtCell(ImageSet::maskIndex(2), 4, 5, PutMode::And),
                      putAtCell(ImageSet::robotIndex(2, 2), 4, 5, PutMode::Xor)}));
}

// ---- Turning ----

TEST_F(Actions, TurnTakesTheMagnitudeOfATruncatedRemainder) {
  struct Case {
    int aim;
    int amount;
    int expected;
  };
  // The results fit the magnitude of (aim + amount + 8) % 8. For aim 0 and -1 that is 7 % 8 = 7;
  // for aim 0 and -11 it is -3 % 8 = -3, taken as 3, where a true turn would end at 5.
  const Case cases[] = {
      {0, 1, 1},   {7, 1, 0},    {0, -1, 7},
      {2, -8, 2},  {5, 127, 4},  {0, -11, 3},  // below -8 the remainder is negative and its magnitude is taken
      {3, -56, 5},                             // operand 200 read as a signed byte
      {1, -12, 3}, {0, -128, 0},
  };
  Robot& r = standRobot(0, 5, 5);
  for (const Case& c : cases) {
    r.aim = static_cast<std::uint8_t>(c.aim);
    log.clear();
    turnRobot(game, 0, static_cast<std::int8_t>(c.amount));
    EXPECT_EQ(r.aim, c.expected) << "aim " << c.aim << " amount " << c.amount;
    // The robot is redrawn in place with a single Copy; its cell is not barred first.
    EXPECT_EQ(log, (Log{putAtCell(ImageSet::robotIndex(0, c.expected), 5, 5, PutMode::Copy)}));
  }
}

// ---- Spilling ----

TEST_F(Actions, SpillOntoARobotBehindDrawsOverItAndAddsToItsStall) {
  Robot& spiller = standRobot(0, 5, 5, 0);
  spiller.creamSupply = 2;
  Robot& victim = standRobot(4, 5, 6, 3);
  victim.stallTurns = 40;
  Random expect = replay();
  const int extra = expect.random(255) + 1;

  spillCream(game, 0);

  EXPECT_EQ(state.rng.state(), expect.state());
  EXPECT_EQ(spiller.creamSupply, 1);
  EXPECT_EQ(victim.stallTurns, 40 + extra);
  // The cream is only a picture here: the grid must go on showing a robot in this cell.
  EXPECT_EQ(cellAt(5, 6), cell::Robot);
  EXPECT_EQ(log, (Log{putAtCell(ImageSet::creamIndex(), 5, 6, PutMode::Copy)}));
}

TEST_F(Actions, SpillOntoAnEmptyCellLeavesCream) {
  Robot& r = standRobot(0, 5, 5, 3);  // facing south-east, so behind is north-west
  r.creamSupply = 1;
  const auto before = state.rng.state();
  spillCream(game, 0);
  EXPECT_EQ(cellAt(4, 4), cell::Cream);
  EXPECT_EQ(r.creamSupply, 0);
  EXPECT_EQ(log, (Log{putAtCell(ImageSet::creamIndex(), 4, 4, PutMode::Copy)}));
  // A number is drawn only to stall a robot, so cream on an empty cell leaves the generator alone.
  EXPECT_EQ(state.rng.state(), before);
}

TEST_F(Actions, SpillOntoWallCreamOrRocketSpendsOneAndDoesNothingElse) {
  for (std::uint8_t behind : {cell::Wall, cell::Cream, cell::Rocket}) {
    resetArena(game);
    log.clear();
    Robot& r = standRobot(0, 5, 5, 0);
    r.creamSupply = 3;
    state.arena.at(5, 6) = behind;
    const auto before = state.rng.state();
    spillCream(game, 0);
    EXPECT_EQ(r.creamSupply, 2);
    EXPECT_EQ(cellAt(5, 6), behind);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(state.rng.state(), before);
  }
}

TEST_F(Actions, SpillWithoutCreamDoesNothing) {
  // The negative supply shows that the check must be for more than 0: a check for nonzero would
  // let -4 through and count it down to -5.
  for (std::int16_t supply : {0, -4}) {
    Robot& r = standRobot(0, 5, 5, 0);
    r.creamSupply = supply;
    spillCream(game, 0);
    EXPECT_EQ(r.creamSupply, supply);
    EXPECT_EQ(cellAt(5, 6), cell::Empty);
    EXPECT_TRUE(log.empty());
  }
}

// ---- Damage and death ----

// The hits the battle tells of.
struct Hits final : HitWatcher {
  void hit(const Hit& h) override { told.push_back(h); }
  std::vector<Hit> told;
};

TEST_F(Actions, DamageSkipsRobotsThatAreNotAlive) {
  Robot& wreck = standRobot(2, 5, 5);
  wreck.alive = 0;
  const auto before = state.rng.state();
  damageAt(game, 5, 5, 100, 0, HitCause::Rocket);
  EXPECT_EQ(wreck.energy, 500);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(state.rng.state(), before);
}

TEST_F(Actions, LivingRobotShowsItsEnergyInItsStatusRow) {
  standRobot(3, 5, 5, 0, 0, 123);
  checkDefunct(game, 3);
  // Slot 3's row starts at 50 * 3 + 77 = 227 and ends 20 lower, with the text 10 below its top.
  EXPECT_EQ(log, (Log{"bar 542,227-600,247", "text 570,237 123"}));
  EXPECT_EQ(robot(3).alive, 1);
}

TEST_F(Actions, DeathClearsTheCellAndShowsThreeFramesWithWaitsEvenWithoutSound) {
  Robot& r = standRobot(1, 7, 3, 0, 0, 3);
  // A second living robot brings the count to 2, which is the placing the dying one must get.
  standRobot(2, 9, 9);
  r.energy = 3 - 50;
  const auto before = state.rng.state();

  checkDefunct(game, 1);

  // The energy stays negative instead of being raised to 0; the status row shows a word in its
  // place.
  EXPECT_EQ(r.energy, -47);
  EXPECT_EQ(r.alive, 0);
  EXPECT_EQ(r.placing, 2);
  EXPECT_EQ(state.arena.aliveCount, 1);
  EXPECT_EQ(cellAt(7, 3), cell::Empty);
  EXPECT_EQ(log, (Log{putAtCell(ImageSet::explosionIndex(1), 7, 3, PutMode::Copy), "delay 100",
                      putAtCell(ImageSet::explosionIndex(2), 7, 3, PutMode::Copy), "delay 100",
                      putAtCell(ImageSet::explosionIndex(3), 7, 3, PutMode::Copy), "delay 100", "bar 542,127-600,147",
                      "text 570,137 Defunct"}));
  EXPECT_EQ(state.rng.state(), before);
}

TEST_F(Actions, DeathWithSoundDrawsOneToneBeforeEachFrame) {
  state.settings.soundOn = true;
  standRobot(0, 7, 3, 0, 0, 0);
  Random expect = replay();
  Log expected;
  for (int frame = 1; frame <= 3; ++frame) {
    expected.push_back("tone " + std::to_string(expect.random(100) + 50));
    expected.push_back(putAtCell(ImageSet::explosionIndex(frame), 7, 3, PutMode::Copy));
    expected.push_back("delay 100");
  }
  checkDefunct(game, 0);
  EXPECT_EQ(log, expected + statusText(0, "Defunct"));
  EXPECT_EQ(state.rng.state(), expect.state());
}

TEST_F(Actions, EarlierDeathsGetHigherPlacings) {
  standRobot(0, 2, 2, 0, 0, 0);
  standRobot(1, 4, 4, 0, 0, -5);
  standRobot(4, 6, 6);
  // Placing is the number still alive at the moment of death, so the order of these calls decides
  // it: slot 1 goes at 3, slot 0 at 2.
  checkDefunct(game, 1);
  checkDefunct(game, 0);
  EXPECT_EQ(robot(1).placing, 3);
  EXPECT_EQ(robot(0).placing, 2);
  EXPECT_EQ(state.arena.aliveCount, 1);
}

TEST_F(Actions, AWreckDiesOnlyOnce) {
  standRobot(0, 2, 2, 0, 0, 0);
  standRobot(1, 4, 4);
  checkDefunct(game, 0);
  log.clear();
  // With alive already 0 the second call must skip the frames, the placing and the count, and only
  // write the status row again.
  checkDefunct(game, 0);
  EXPECT_EQ(state.arena.aliveCount, 1);
  EXPECT_EQ(robot(0).placing, 2);
  EXPECT_EQ(log, statusText(0, "Defunct"));
}

// ---- Attributes outside 0..100 from a robot file ----

TEST_F(Actions, ArmorOutsideThePartsRangeIsTakenAsItsNearestEnd) {
  struct Case {
    std::int16_t armor;
    int bumpRange;
    int ramTargetRange;  // the rammed robot (armor 0) loses random(this) + 1
    int hitRange;        // hit by power 50, loses random(this) + 1
  };
  const Case cases[] = {
      {-5, 10, 100, 150},
      {-32768, 10, 100, 150},
      {300, 0, 200, 50},
      {32767, 0, 200, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "armor " << c.armor);
    resetArena(game);
    state.arena.aliveCount = 0;
    Robot& mover = standRobot(0, 5, 5, 2, c.armor, 1000);
    Robot& target = standRobot(1, 6, 5, 0, 0, 1000);
    Random expect = replay();
    const int ramLoss = expect.random(c.ramTargetRange) + 1;
    const int bumpLoss = expect.random(c.bumpRange);
    Hits hits;
    state.hits = &hits;
    stepRobot(game, 0, Move);
    EXPECT_EQ(target.energy, 1000 - ramLoss);
    EXPECT_EQ(mover.energy, 1000 - bumpLoss);

    const int hitLoss = expect.random(c.hitRange) + 1;
    damageAt(game, 5, 5, 50, 1, HitCause::Rocket);
    state.hits = nullptr;
    EXPECT_EQ(mover.energy, 1000 - bumpLoss - hitLoss);
    EXPECT_EQ(state.rng.state(), expect.state());
    // The ramming is told, not the bump: who rammed whom and what it cost.
    ASSERT_EQ(hits.told.size(), 2u);
    EXPECT_EQ(hits.told[0].attacker, 0);
    EXPECT_EQ(hits.told[0].victim, 1);
    EXPECT_EQ(hits.told[0].cause, HitCause::Ram);
    EXPECT_EQ(hits.told[0].damage, ramLoss);
    EXPECT_EQ(hits.told[1].attacker, 1);
    EXPECT_EQ(hits.told[1].victim, 0);
    EXPECT_EQ(hits.told[1].cause, HitCause::Rocket);
    EXPECT_EQ(hits.told[1].damage, hitLoss);
  }
}

}  // namespace
}  // namespace kelvors::test
