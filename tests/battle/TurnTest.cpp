#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/Turn.h"
#include "tests/language/LanguageFixture.h"

namespace kelvors::test {
namespace {

// Records what the turn reports, and answers the winner question.
class Recorder final : public TurnListener {
 public:
  // The reply is whatever the test stored in answer before calling runTurn, so a test picks the
  // outcome in advance.
  WinnerAnswer winnerFound(int slot) override {
    events.push_back("winner " + std::to_string(slot));
    return answer;
  }
  void beforeLine(int slot) override { events.push_back("before " + std::to_string(slot)); }
  void afterLine(int slot, int line, bool stalled) override {
    events.push_back("after " + std::to_string(slot) + " line " + std::to_string(line) + (stalled ? " stalled" : ""));
  }
  void afterRockets() override { events.push_back("rockets"); }

  WinnerAnswer answer = WinnerAnswer::Continue;
  std::vector<std::string> events;
};

// Places no robots itself. The running flag is raised separately from beginTurns, and a test that
// starts a second battle has to repeat both steps.
class Turn : public LanguageFixture {
 protected:
  Turn() {
    beginTurns(state);
    state.flags.battleRunning = true;
  }
  Recorder recorder;
};

TEST_F(Turn, RunsLivingRobotsInSlotOrderThenTheRockets) {
  makeRobot(0, {"A = 1", ""}, 2, 3, 3);
  makeRobot(2, {"B = 2"}, 1, 8, 8);
  Robot& dead = makeRobot(4, {"C = 3"}, 1, 10, 10);
  // Taking a robot out by hand needs both writes, since the alive flag and the count of living
  // robots have to agree.
  dead.alive = 0;
  --state.arena.aliveCount;
  Robot& stalled = makeRobot(1, {"D = 4"}, 1, 12, 3);
  stalled.stallTurns = 1;

  runTurn(game, recorder);
  EXPECT_EQ(state.battle.turnCounter, 1u);
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"before 0", "after 0 line 1", "before 1", "after 1 line 1 stalled", "before 2",
                                      "after 2 line 1", "rockets"}));
  EXPECT_EQ(var(0, 'A'), 1);
  EXPECT_EQ(var(2, 'B'), 2);
  EXPECT_EQ(var(4, 'C'), 0);
  EXPECT_EQ(robot(0).line, 2);
  EXPECT_EQ(robot(2).line, 1);  // memory 1: line 1 every turn
  EXPECT_EQ(robot(1).line, 1);
  // The speaker is silenced before each robot's line and after the rockets.
  EXPECT_EQ(entries("silence").size(), 4u);
  // The four silences are one for each of slots 0, 1 and 2, plus the one after the rockets.
  EXPECT_EQ(log.back(), "silence");

  recorder.events.clear();
  runTurn(game, recorder);
  EXPECT_EQ(var(1, 'D'), 4);
  EXPECT_EQ(state.battle.turnCounter, 2u);
}

TEST_F(Turn, ARobotKilledEarlierInTheTurnIsSkipped) {
  // Slot 0 fires at slot 1, standing right ahead of it with no energy left.
  Robot& shooter = makeRobot(0, {"FIRE"}, 1, 5, 5, 2);
  shooter.rocketSupply = 1;
  shooter.rocketRange = 3;
  shooter.firepower = 50;
  Robot& target = makeRobot(1, {"A = 1"}, 1, 6, 5);
  target.energy = 1;
  makeRobot(2, {""}, 1, 10, 10);
  runTurn(game, recorder);
  EXPECT_EQ(target.alive, 0);
  EXPECT_EQ(var(1, 'A'), 0);
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"before 0", "after 0 line 1", "before 2", "after 2 line 1", "rockets"}));
  // Three robots were alive when this one fell, so it takes third place.
  EXPECT_EQ(target.placing, 3);
}

TEST_F(Turn, ARobotDestroyedByAnOlderRocketDuringItsOwnFireLeavesItsCellEmpty) {
  // Slot 1 fires south at slot 0 first; its rocket takes rocket slot 1 and
  // reaches slot 0 in the very flight pass of slot 0's own FIRE.
  Robot& firer = makeRobot(0, {"", "", "FIRE"}, 3, 8, 6);
  firer.energy = 1;
  firer.rocketSupply = 5;
  firer.rocketRange = 5;
  Robot& killer = makeRobot(1, {"SETAIM SOUTH", "FIRE"}, 2, 8, 3);
  killer.rocketSupply = 5;
  killer.rocketRange = 5;
  killer.firepower = 100;
  makeRobot(2, {""}, 1, 2, 2);
  for (int turn = 0; turn < 3; ++turn) runTurn(game, recorder);
  ASSERT_EQ(firer.alive, 0);
  EXPECT_EQ(state.arena.at(8, 6), cell::Empty);
  EXPECT_EQ(state.arena.aliveCount, 2);
}

TEST_F(Turn, LastRobotStandingIsAnnouncedOnceAndCredited) {
  Robot& r = makeRobot(3, {"A = A"}, 1);
  // Starting from 4 and 10 shows that a win adds one to each number and does not overwrite it.
  r.winnings = 4;
  r.credits = 10;
  runTurn(game, recorder);
  EXPECT_EQ(recorder.events.front(), "winner 3");
  EXPECT_EQ(r.placing, 1);
  EXPECT_EQ(r.winnings, 5);
  EXPECT_EQ(r.credits, 11);
  EXPECT_EQ(state.battle.winnerCheck, 2);
  EXPECT_EQ(state.battle.winnerSlot, 3);
  EXPECT_TRUE(state.flags.battleRunning);
  // The robot's line still ran in that turn.
  EXPECT_EQ(recorder.events[1], "before 3");

  recorder.events.clear();
  runTurn(game, recorder);
  EXPECT_EQ(recorder.events.front(), "before 3");
  EXPECT_EQ(r.winnings, 5);
}

TEST_F(Turn, WinnerAnswersEndTheBattleAfterTheTurnOrAtOnce) {
  Robot& r = makeRobot(1, {"ADD A 1"}, 1);
  recorder.answer = WinnerAnswer::EndAfterTurn;
  runTurn(game, recorder);
  EXPECT_FALSE(state.flags.battleRunning);
  EXPECT_EQ(var(1, 'A'), 1);
  EXPECT_EQ(r.winnings, 1);

  state.flags.battleRunning = true;
  // Without a new beginTurns the winner would count as already announced and the second answer
  // would never be asked for.
  beginTurns(state);
  recorder.events.clear();
  recorder.answer = WinnerAnswer::EndNow;
  runTurn(game, recorder);
  EXPECT_FALSE(state.flags.battleRunning);
  // EndNow stops before the robot's line, so A keeps the 1 from the first battle, while the win is
  // still credited.
  EXPECT_EQ(var(1, 'A'), 1);
  EXPECT_EQ(r.winnings, 2);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"winner 1"}));
}

TEST_F(Turn, NoRobotsMeansNoWinner) {
  runTurn(game, recorder);
  runTurn(game, recorder);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"rockets", "rockets"}));
  EXPECT_TRUE(state.flags.battleRunning);
}

TEST_F(Turn, StatusPassDestroysRobotsThatStartWithoutEnergy) {
  state.settings.maxBarriers = 0;
  for (int slot : {0, 2, 4}) {
    Robot& r = robot(slot);
    r.inUse = 1;
    r.maxEnergy = slot == 2 ? 0 : 5;
  }
  layOutBattle(game);
  // The layout still counts the robot without energy as alive; it is statusPass that takes the
  // count from 3 to 2.
  EXPECT_EQ(state.arena.aliveCount, 3);
  statusPass(game);
  EXPECT_EQ(state.arena.aliveCount, 2);
  EXPECT_EQ(robot(2).alive, 0);
  EXPECT_EQ(robot(2).placing, 3);
  EXPECT_EQ(robot(0).alive, 1);
}

}  // namespace
}  // namespace kelvors::test
