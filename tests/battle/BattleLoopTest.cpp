#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/battle/BattleLoopFixture.h"

namespace kelvors::test {
namespace {

constexpr std::uint8_t Space = ' ';

class BattleLoop : public BattleLoopFixture {
 protected:
  // Two robots that only count, so nobody dies and no winner is announced.
  void twoCounters() {
    makeRobot(0, "ALPHA", {"ADD A 1"});
    makeRobot(3, "DELTA", {"ADD B 1", "ADD C 1"});
  }
  // Esc and 'Y' at the given turn, then the key that leaves the last
  // statistics page.
  void abortAt(std::uint32_t turn) {
    atTurn(turn, {key::Esc});
    atTurn(turn, {'Y'});
    afterBattle({Space});
  }
};

TEST_F(BattleLoop, StartsOnTheStatisticsPageAndTakesTheFirstKeyWithoutEffect) {
  twoCounters();
  state.battle.turnCounter = 77;  // the previous battle's count shows until the first key
  int shownAtStart = -1;
  bool turnsOfLastBattle = false;
  bool placingsReset = false;
  atTurn(0, {'+'}, [&] {
    shownAtStart = graphics.visualPage();
    turnsOfLastBattle = textShown(1, 480, 305, "TURNS: 77", Font::Small, 5, 15);
    placingsReset =
        textShown(1, 560, 87, "none", Font::Small, 5, 15) && textShown(1, 224, 50 * 3 + 87, "100%", Font::Small, 5, 15);
    snapshot(1, "stats-before-first-key");
  });
  abortAt(1);
  state.settings.turnDelay = 100;
  ASSERT_TRUE(battle());
  EXPECT_EQ(shownAtStart, 1);
  EXPECT_TRUE(turnsOfLastBattle);
  EXPECT_TRUE(placingsReset);
  EXPECT_EQ(state.settings.turnDelay, 100) << "the starting key is no command";
  EXPECT_EQ(state.roster[0].lastKey, key::Esc) << "only the keys of the turns reach the robots";
  EXPECT_EQ(state.battle.turnCounter, 1u);
}

TEST_F(BattleLoop, AnExtendedKeyOnEitherStatisticsPageIsTakenWhole) {
  twoCounters();
  for (Robot& r : state.roster) r.lastKey = 123;
  std::vector<std::int16_t> afterTurnOne;
  // PgDn's scan code is "Q", F8's "B": neither may reach the turn loop or
  // the main menu as a key of its own.
  atTurn(0, {0, scan::PgDn});
  atTurn(2, {}, [&] {
    for (const Robot& r : state.roster) afterTurnOne.push_back(r.lastKey);
  });
  atTurn(3, {key::Esc});
  atTurn(3, {'Y'});
  afterBattle({0, static_cast<std::uint8_t>(scan::F1 + 7)});
  ASSERT_TRUE(battle());
  EXPECT_EQ(afterTurnOne, std::vector<std::int16_t>(5, 123));
  EXPECT_TRUE(keyboard.waiting().empty()) << "the last page's key leaves nothing behind";
}

TEST_F(BattleLoop, EndsOnTheStatisticsPageThenClearsTheBattlePage) {
  twoCounters();
  int shownAtEnd = -1;
  bool finalTurns = false;
  bool sinkRemoved = false;
  atTurn(0, {Space});
  atTurn(3, {key::Esc});
  atTurn(3, {'y'});
  afterBattle({Space}, [&] {
    shownAtEnd = graphics.visualPage();
    finalTurns = textShown(1, 480, 305, "TURNS: 3", Font::Small, 5, 15);
    sinkRemoved = !console.hasOutputSink();
    snapshot(1, "stats-after-battle");
  });
  ASSERT_TRUE(battle());
  EXPECT_EQ(shownAtEnd, 1);
  EXPECT_TRUE(finalTurns);
  EXPECT_TRUE(sinkRemoved);
  EXPECT_EQ(graphics.visualPage(), 0);
  EXPECT_TRUE(
      std::all_of(page(0), page(0) + Graphics::Width * Graphics::Height, [](std::uint8_t p) { return p == 0; }));
  EXPECT_FALSE(state.flags.battleRunning);
  // An aborted battle credits nobody.
  EXPECT_EQ(state.roster[0].winnings, 0);
  EXPECT_EQ(state.roster[3].placing, 0);
}

struct WinnerCase {
  std::uint8_t answer;
  bool continues;
};

class WinnerAnswers : public BattleLoop, public ::testing::WithParamInterface<WinnerCase> {};

TEST_P(WinnerAnswers, TheWinnerIsCreditedWhateverTheAnswer) {
  const WinnerCase c = GetParam();
  Robot& solo = makeRobot(2, "SOLO", {"ADD A 1"});
  solo.winnings = 4;
  solo.credits = 9;
  bool dialogShown = false;
  atTurn(0, {Space});
  atTurn(1, {c.answer}, [&] {
    dialogShown = textShown(0, 320, 145, "SOLO", Font::Small, 5, 14) &&
                  textShown(0, 320, 175, "Continue the battle", Font::Small, 5, 14);
    if (c.answer == 'n') snapshot(0, "dialog-winner");
  });
  if (c.continues) {
    abortAt(4);
  } else {
    afterBattle({Space});
  }
  ASSERT_TRUE(battle());
  EXPECT_TRUE(dialogShown);
  EXPECT_EQ(solo.placing, 1);
  EXPECT_EQ(solo.winnings, 5);
  EXPECT_EQ(solo.credits, 10);
  EXPECT_EQ(state.battle.winnerCheck, 2);
  // The turn of the announcement runs to its end either way.
  EXPECT_EQ(state.variables[2][1], c.continues ? 4 : 1);
  EXPECT_EQ(state.battle.turnCounter, c.continues ? 4u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Answers, WinnerAnswers,
                         ::testing::Values(WinnerCase{'n', false}, WinnerCase{key::Esc, false}, WinnerCase{'Y', true},
                                           WinnerCase{'y', true}));

TEST_F(BattleLoop, AWinnerWhoLaterDiesKeepsItsPlacing) {
  // The second robot starts without energy and dies in the status pass; the
  // first is announced at turn 1, then walks into a wall until it dies.
  makeRobot(0, "WALKER", {"MOVE"}, 1);
  makeRobot(1, "EMPTY", {"ADD A 1"}, 0);
  atTurn(0, {Space});
  atTurn(1, {'Y'});
  abortAt(80);
  ASSERT_TRUE(battle());
  EXPECT_EQ(state.roster[1].placing, 2) << "died in the status pass with two alive";
  EXPECT_EQ(state.roster[0].alive, 0);
  EXPECT_EQ(state.roster[0].placing, 1);
  EXPECT_EQ(state.roster[0].winnings, 1);
  EXPECT_EQ(state.battle.winnerCheck, 2);
}

TEST_F(BattleLoop, ABattleWithoutRobotsRunsUntilAborted) {
  atTurn(0, {Space});
  atTurn(5, {key::Esc});
  atTurn(5, {'N'});  // not this time
  abortAt(9);
  ASSERT_TRUE(battle());
  EXPECT_EQ(state.battle.turnCounter, 9u);
  EXPECT_EQ(state.battle.winnerCheck, 1) << "no winner is ever announced";
  for (const Robot& r : state.roster) EXPECT_EQ(r.winnings, 0);
}

TEST_F(BattleLoop, AbortAnswersAndAKeyAlreadyWaiting) {
  twoCounters();
  bool abortShown = false;
  atTurn(0, {Space});
  atTurn(2, {key::Esc});
  atTurn(2, {'x'}, [&] {
    abortShown = textShown(0, 320, 115, "ESC was pressed.", Font::Small, 5, 14);
    snapshot(0, "dialog-abort");
  });
  // Typed ahead: the dialog takes the waiting 'y' without emptying the buffer.
  atTurn(4, {key::Esc, 'y'});
  afterBattle({Space});
  ASSERT_TRUE(battle());
  EXPECT_TRUE(abortShown);
  EXPECT_EQ(state.battle.turnCounter, 4u);
  EXPECT_EQ(keyboard.flushed, 0);
}

TEST_F(BattleLoop, TabShowsTheStatisticsUntilAKeyWhichThenActsAtTheNextTurnsEnd) {
  twoCounters();
  int shownDuringView = -1;
  bool freshTurns = false;
  atTurn(0, {Space});
  atTurn(1, {key::Tab});
  // The Esc that leaves the view stays waiting and opens the abort dialog at
  // the end of turn 2.
  atTurn(1, {key::Esc}, [&] {
    shownDuringView = graphics.visualPage();
    freshTurns = textShown(1, 480, 305, "TURNS: 1", Font::Small, 5, 15);
    snapshot(1, "stats-tab-view");
  });
  atTurn(1, {'Y'});
  afterBattle({Space});
  ASSERT_TRUE(battle());
  EXPECT_EQ(shownDuringView, 1);
  EXPECT_TRUE(freshTurns);
  EXPECT_EQ(state.battle.turnCounter, 2u);
}

TEST_F(BattleLoop, HelpDialogLeavesItsKeyForTheTurn) {
  twoCounters();
  bool helpShown = false;
  atTurn(0, {Space});
  atTurn(1, {0, scan::F1});
  atTurn(1, {'-'}, [&] {
    helpShown = textShown(0, 320, 190, "Tab  toggles screens", Font::Small, 5, 14);
    snapshot(0, "dialog-battle-help");
  });
  abortAt(3);
  ASSERT_TRUE(battle());
  EXPECT_TRUE(helpShown);
  EXPECT_EQ(state.settings.turnDelay, 5) << "the '-' that closed the help slows the battle";
}

struct SpeedCase {
  std::uint16_t delay;
  std::uint8_t key;
  std::uint16_t after;
};

class SpeedKeys : public BattleLoop, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedKeys, StepByFiveWithinTheLimitsAndSetTheDelayOfTheTurn) {
  const SpeedCase c = GetParam();
  twoCounters();
  state.settings.turnDelay = c.delay;
  atTurn(0, {Space});
  atTurn(1, {c.key});
  abortAt(2);
  ASSERT_TRUE(battle());
  EXPECT_EQ(state.settings.turnDelay, c.after);
  // The key acts before its turn's delay; nothing else waits.
  EXPECT_EQ(clock.delays, (std::vector<int>{c.after, c.after}));
}

INSTANTIATE_TEST_SUITE_P(Limits, SpeedKeys,
                         ::testing::Values(SpeedCase{0, '+', 0}, SpeedCase{1000, '-', 1000}, SpeedCase{0, '-', 5},
                                           SpeedCase{1000, '+', 995}, SpeedCase{4, '+', 4}, SpeedCase{996, '-', 996},
                                           SpeedCase{995, '-', 1000}));

TEST_F(BattleLoop, EveryRobotGetsTheLastKeyPlainOrExtended) {
  twoCounters();
  for (Robot& r : state.roster) r.lastKey = 123;
  std::vector<std::int16_t> quietTurn;
  std::vector<std::int16_t> afterArrow;
  atTurn(0, {Space});
  atTurn(1, {'a'});
  // Looked at in turn 3's keyboard step: turn 2 went by without a key.
  atTurn(3, {}, [&] {
    for (const Robot& r : state.roster) quietTurn.push_back(r.lastKey);
  });
  // Up comes in at turn 4: no command, but every record, in use or not,
  // holds minus its scan code.
  atTurn(4, {0, scan::Up});
  atTurn(5, {0, scan::AltS}, [&] {
    for (const Robot& r : state.roster) afterArrow.push_back(r.lastKey);
  });
  abortAt(6);
  ASSERT_TRUE(battle());
  EXPECT_EQ(quietTurn, std::vector<std::int16_t>(5, 'a'));
  EXPECT_EQ(afterArrow, std::vector<std::int16_t>(5, -scan::Up));
  EXPECT_FALSE(state.settings.soundOn);
  // Esc is the last key read in the battle's keyboard step; the dialog's
  // answer is no turn key.
  for (const Robot& r : state.roster) EXPECT_EQ(r.lastKey, key::Esc);
  EXPECT_EQ(state.battle.secondKey, scan::AltS) << "plain keys leave the scan code alone";
  EXPECT_EQ(state.settings.turnDelay, 0);
}

TEST_F(BattleLoop, TraceWritesEachLineAndWaitsForAKey) {
  makeRobot(0, "ALPHA", {"ADD A 1"});
  makeRobot(2, "GAMMA", {"ADD B 1", "ADD C 2"});
  state.settings.traceOn = true;
  std::vector<std::uint8_t> textRows;
  atTurn(0, {Space});
  // Turn 1: one wait per robot; the first key is flushed by the second wait,
  // the second survives and is the turn's key.
  atTurn(1, {'p'});
  atTurn(1, {'q'});
  // Turn 2: Esc ends the last wait and opens the abort dialog at once.
  atTurn(2, {'r'});
  atTurn(2, {key::Esc}, [&] {
    textRows.assign(page(0) + 322 * Graphics::Width, page(0) + 350 * Graphics::Width);
    snapshot(0, "battle-trace");
  });
  atTurn(2, {'Y'});
  afterBattle({Space});
  ASSERT_TRUE(battle());
  EXPECT_EQ(state.battle.turnCounter, 2u);
  EXPECT_EQ(state.roster[0].lastKey, key::Esc);
  EXPECT_EQ(state.variables[2][2], 1) << "GAMMA's second line ran in turn 2";
  EXPECT_EQ(keyboard.flushed, 2) << "'p' and 'r' were dropped by the next wait";

  // The two text rows at the foot of the battle page hold the lines of
  // turn 2, scrolled up: slot 1 on its only line again, slot 3 on its second.
  PixelGraphics ref;
  ref.setBkColor(0);
  ref.clearDevice();
  ref.setColor(15);
  ref.setTextWindowRows(24, 25);
  const std::string bar(1, static_cast<char>(179));
  ref.writeText("\n\rKelvor#1:   1" + bar + "ADD A 1");
  ref.writeText("\n\rKelvor#3:   2" + bar + "ADD C 2");
  ASSERT_EQ(textRows.size(), std::size_t{28 * Graphics::Width});
  const int cols = 8 * 22;
  for (int y = 0; y < 28; ++y) {
    for (int x = 0; x < cols; ++x) {
      ASSERT_EQ(textRows[static_cast<std::size_t>(y * Graphics::Width + x)],
                ref.page(0)[(322 + y) * Graphics::Width + x])
          << "at " << x << "," << 322 + y;
    }
  }
}

TEST_F(BattleLoop, AltTSwitchesTheTraceOnFromTheNextTurn) {
  twoCounters();
  atTurn(0, {Space});
  atTurn(1, {0, scan::AltT});
  atTurn(2, {'a'});  // the first traced line of turn 2
  atTurn(2, {key::Esc});
  atTurn(2, {'Y'});
  atTurn(2, {Space});
  ASSERT_TRUE(battle());
  EXPECT_TRUE(state.settings.traceOn);
  EXPECT_EQ(state.battle.turnCounter, 2u);
}

TEST_F(BattleLoop, MidBattleWithRocketsCreamAndBarriers) {
  state.settings.maxBarriers = 20;
  state.settings.turnDelay = 250;  // the clock shows a second after four turns
  makeRobot(0, "GUNNER", {"FIRE", "TURN 1", "SPILL", "MOVE"}, 100);
  makeRobot(1, "CREAMER", {"SPILL", "MOVE", "TURN 3"}, 100);
  makeRobot(2, "ROCKY", {"TURN 2", "FIRE", "FIRE"}, 100);
  makeRobot(3, "Computer", {"MOVE", "FIRE", "TURN -1"}, 100);
  makeRobot(4, "LAST", {"SETAIM 4", "FIRE", "SPILL"}, 100);
  int rockets = 0;
  int creamCells = 0;
  int barriers = 0;
  bool clockShown = false;
  atTurn(0, {Space});
  const auto inFlight = [this] {
    int n = 0;
    for (const Rocket& r : state.arena.rockets) n += r.active;
    return n;
  };
  keyboard.when(
      [&] { return state.battle.turnCounter >= 40 || (state.battle.turnCounter >= 6 && inFlight() > 0); }, {'x'},
      [&] {
        rockets = inFlight();
        for (int x = 1; x < ArenaWidth - 1; ++x) {
          for (int y = 1; y < ArenaHeight - 1; ++y) {
            creamCells += state.arena.at(x, y) == cell::Cream;
            barriers += state.arena.at(x, y) == cell::Wall;
          }
        }
        clockShown = state.battle.clockText != "00:00:00" && textShown(0, 560, 303, "Time:", Font::Small, 5, 15) &&
                     textShown(0, 560, 315, state.battle.clockText, Font::Small, 5, 15);
        snapshot(0, "battle-mid");
      });
  atTurn(0, {key::Esc});
  atTurn(0, {'Y'});
  afterBattle({Space});
  ASSERT_TRUE(battle());
  EXPECT_GT(rockets, 0);
  EXPECT_GT(creamCells, 0);
  EXPECT_GT(barriers, 0);
  EXPECT_TRUE(clockShown);
}

TEST_F(BattleLoop, AFightToTheLastRobotCreditsTheWinnerAndShowsThePlacings) {
  state.settings.maxBarriers = 10;
  state.settings.soundOn = false;
  // They run into walls until they break, the weakest first.
  const std::int16_t energy[] = {2, 0, 3, 1, 6};
  for (int slot = 0; slot < RosterSize; ++slot) {
    Robot& r = makeRobot(slot, "BOT" + std::to_string(slot + 1), {"MOVE", "FIRE", "SPILL"}, energy[slot]);
    r.armor = 0;
  }
  // BOT2 has no energy: dead at the start, "nil" from the first page.
  atTurn(0, {Space});
  // The winner's question is on the screen: the box's frame shows.
  const auto boxShown = [this] {
    return state.arena.aliveCount == 1 && pixel(0, 192, 160) == 7 && pixel(0, 448, 160) == 7 && pixel(0, 320, 100) == 7;
  };
  keyboard.when(boxShown, {'N'});
  afterBattle({Space}, [&] { snapshot(1, "stats-after-fight"); });
  ASSERT_TRUE(battle());
  const std::size_t winner = state.battle.winnerSlot;
  EXPECT_EQ(state.roster[winner].alive, 1);
  EXPECT_EQ(state.roster[winner].placing, 1);
  EXPECT_EQ(state.roster[winner].winnings, 1);
  EXPECT_EQ(state.roster[1].placing, 5) << "the first to die";
  std::vector<int> placings;
  for (const Robot& r : state.roster) placings.push_back(r.placing);
  std::sort(placings.begin(), placings.end());
  EXPECT_EQ(placings, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(textShown(1, 224, 137, "nil", Font::Small, 5, 15));
  EXPECT_TRUE(textShown(1, 560, 50 * static_cast<int>(winner) + 87, "1", Font::Small, 5, 15));
}

}  // namespace
}  // namespace kelvors::test
