/*
 * Runs small robot programs through the tokenizer and the executor and checks which lines run and
 * what changes in the robot, its variables and the arena. Tests of control flow use `steps`, which
 * tokenizes, executes and advances for each line and returns the numbers of the lines it ran.
 * Tests of single commands use `execute`, which leaves out the advance, so the robot's line
 * matters little there. Both work on the one game state of the fixture, and drawing, tones and
 * delays land in a shared log that some tests clear before the command they examine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/language/LanguageFixture.h"

namespace kelvors::test {
namespace {

using Lines = std::vector<int>;

class Executor : public LanguageFixture {};

TEST_F(Executor, GotoJumpsWithinOneToHundredAndIgnoresTheRest) {
  makeRobot(0, {"GOTO 5", "", "", "", "GOTO 20", "GOTO 0", "GOTO 101", "GOTO -3", "GOTO A"}, 14);
  var(0, 'A') = 3;
  // 1 -> 5; 5 -> 20 is past the memory, so line 1 follows.
  EXPECT_EQ(steps(3), (Lines{1, 5, 1}));
  robot(0).line = 6;
  EXPECT_EQ(steps(5), (Lines{6, 7, 8, 9, 3}));
}

TEST_F(Executor, LineAdvanceWrapsAtTheMemoryAndNeverPassesLineHundred) {
  makeRobot(0, {"", "", ""}, 3);
  EXPECT_EQ(steps(4), (Lines{1, 2, 3, 1}));

  makeRobot(1, {"MOVE"}, 0, 8, 8);
  EXPECT_EQ(steps(2, 1), (Lines{1, 1}));
  makeRobot(2, {"MOVE"}, -5, 10, 10);
  EXPECT_EQ(steps(2, 2), (Lines{1, 1}));

  // A memory above the program's 100 lines, as only a robot file can give.
  Robot& big = makeRobot(3, {"GOTO 100"}, 250, 12, 3);
  big.program[100] = "";
  EXPECT_EQ(steps(3, 3), (Lines{1, 100, 1}));
}

TEST_F(Executor, GosubAndReturn) {
  Robot& r = makeRobot(0, {"", "", "GOSUB 10"}, 14);
  r.program[12] = "RETURN";
  // GOSUB stores its own line, 3, and RETURN goes back to that line; the advance then moves on to
  // 4. Without that advance the robot would call the subroutine again forever.
  EXPECT_EQ(steps(7), (Lines{1, 2, 3, 10, 11, 12, 4}));
  EXPECT_EQ(r.returnDepth, 0);
  // RETURN also resets the entry it used, from 3 back to 1, the value the fixture fills the stack
  // with.
  EXPECT_EQ(r.returnStack[1], 1);
}

TEST_F(Executor, GosubOutOfRangeIsIgnored) {
  Robot& r = makeRobot(0, {"GOSUB 0", "GOSUB 101"}, 14);
  EXPECT_EQ(steps(3), (Lines{1, 2, 3}));
  EXPECT_EQ(r.returnDepth, 0);
}

TEST_F(Executor, ElevenNestedGosubsOverwriteTheTenthReturnPoint) {
  Robot& r = makeRobot(0, {}, 20);
  // Line i calls line i + 1, so return point i should hold i. The eleventh call finds the depth at
  // 10 and writes its line, 11, over the 10 stored there, while entries 1 to 9 stay as they were.
  for (int i = 1; i <= 11; ++i) r.program[static_cast<std::size_t>(i)] = "GOSUB " + std::to_string(i + 1);
  steps(11);
  EXPECT_EQ(r.returnDepth, 10);
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(r.returnStack[static_cast<std::size_t>(i)], i);
  EXPECT_EQ(r.returnStack[10], 11);
}

TEST_F(Executor, ReturnWithoutGosubGoesOnWithTheNextLine) {
  Robot& r = makeRobot(0, {"", "RETURN"}, 14);
  // This has to be a copy: `r` refers to the live robot, and comparing it with itself after the
  // steps would prove nothing.
  const Robot before = r;
  EXPECT_EQ(steps(3), (Lines{1, 2, 3}));
  EXPECT_EQ(r.returnDepth, 0);
  EXPECT_EQ(r.returnStack, before.returnStack);
  EXPECT_EQ(r.aim, before.aim);
}

TEST_F(Executor, DoneRestartsAndKeepsVariablesAndReturnStack) {
  Robot& r = makeRobot(0, {"A = 9", "GOSUB 3", "DONE"}, 14);
  EXPECT_EQ(steps(4), (Lines{1, 2, 3, 1}));
  EXPECT_EQ(var(0, 'A'), 9);
  EXPECT_EQ(r.returnDepth, 1);
  EXPECT_EQ(r.returnStack[1], 2);
}

TEST_F(Executor, FalseIfSkipsToTheMatchingEndifOverNestedBlocks) {
  makeRobot(0,
            {
                "IF A = 1",  // 1: false
                "IF B = 0",  // 2
                "B = 5",     // 3
                "ENDIF",     // 4
                "C = 1",     // 5
                "ENDIF",     // 6
                "D = 1",     // 7
            },
            7);
  EXPECT_EQ(steps(2), (Lines{1, 7}));
  EXPECT_EQ(var(0, 'B'), 0);
  EXPECT_EQ(var(0, 'C'), 0);
  EXPECT_EQ(var(0, 'D'), 1);
}

TEST_F(Executor, TrueIfRunsItsBlockAndEndifDoesNothing) {
  makeRobot(0, {"IF A = 0", "B = 5", "ENDIF", "C = B"}, 4);
  EXPECT_EQ(steps(4), (Lines{1, 2, 3, 4}));
  EXPECT_EQ(var(0, 'C'), 5);
}

TEST_F(Executor, FalseIfWithoutEndifRestartsTheProgram) {
  Robot& r = makeRobot(0, {"", "IF A = 1", "", ""}, 4);
  r.program[5] = "ENDIF";  // beyond the memory: never reached
  EXPECT_EQ(steps(3), (Lines{1, 2, 1}));
}

TEST_F(Executor, RepeatUntilLoopsOverTheBodyOnly) {
  makeRobot(0, {"", "REPEAT", "ADD X 1", "", "", "UNTIL X = 2", "Y = X"}, 7);
  EXPECT_EQ(steps(11), (Lines{1, 2, 3, 4, 5, 6, 3, 4, 5, 6, 7}));
  EXPECT_EQ(var(0, 'Y'), 2);
}

TEST_F(Executor, NestedLoopsMatchTheirOwnRepeat) {
  makeRobot(0,
            {
                "REPEAT",       // 1
                "ADD A 1",      // 2
                "REPEAT",       // 3
                "ADD B 1",      // 4
                "UNTIL B = 2",  // 5
                "B = 0",        // 6
                "UNTIL A = 2",  // 7
                "DONE",         // 8
            },
            8);
  EXPECT_EQ(steps(13), (Lines{1, 2, 3, 4, 5, 4, 5, 6, 7, 2, 3, 4, 5}));
}

TEST_F(Executor, FalseUntilWithoutRepeatRestartsTheProgram) {
  makeRobot(0, {"", "", "UNTIL 1 = 2"}, 5);
  EXPECT_EQ(steps(4), (Lines{1, 2, 3, 1}));
}

TEST_F(Executor, IfAndRepeatBlocksAreMatchedIndependently) {
  // The search for ENDIF passes UNTIL and REPEAT; the search for REPEAT
  // passes IF and ENDIF.
  makeRobot(0, {"IF 1 = 2", "UNTIL 0 = 1", "REPEAT", "ENDIF", "IF 0 = 0", "A = 4", "UNTIL A = 3"}, 7);
  EXPECT_EQ(steps(4), (Lines{1, 5, 6, 7}));
  EXPECT_EQ(steps(1), (Lines{4}));
}

TEST_F(Executor, ConditionsCompareSignedByToken3) {
  struct Case {
    std::string condition;
    bool holds;
  };
  const std::vector<Case> cases = {
      {"-1 < 0", true},         {"0 < -1", false}, {"2 > 1", true},   {"1 > 2", false}, {"3 = 3", true},
      {"3 = 4", false},         {"3 <> 4", true},  {"3 <> 3", false}, {"A", true},      {"0 X 1", true},
      {"A >= 5", false},  // ">" with token 4 "=": compares A > 0
      {"-32768 < 32767", true},
  };
  for (const Case& c : cases) {
    makeRobot(0, {std::string("IF ") + c.condition, "ENDIF"}, 2);
    var(0, 'A') = 0;
    step();
    EXPECT_EQ(robot(0).line, c.holds ? 2 : 1) << c.condition;
  }
  makeRobot(0, {"IF A >= 5", "ENDIF"}, 2);
  var(0, 'A') = 1;
  step();
  EXPECT_EQ(robot(0).line, 2) << "A >= 5 with A = 1 is A > 0";
}

TEST_F(Executor, AssignmentNamesTheVariableByItsFirstCharacter) {
  makeRobot(0, {});
  execute("X = 5");
  EXPECT_EQ(var(0, 'X'), 5);
  execute("YZ = 6");
  EXPECT_EQ(var(0, 'Y'), 6);
  execute("@ = 7");
  EXPECT_EQ(var(0, '@'), 7);
  execute("ADD = 5");  // the assignment test comes first
  EXPECT_EQ(var(0, 'A'), 5);
  execute("Q = X");
  EXPECT_EQ(var(0, 'Q'), 5);
  const auto before = state.variables;
  // A target must start with a letter or `@`. These four have none, and comparing the whole table
  // shows that no variable of any robot was touched.
  execute("5 = 3");
  execute("= 3");
  execute("ADD 5 1");
  execute("SUBTRACT + 1");
  EXPECT_EQ(state.variables, before);
}

TEST_F(Executor, AddAndSubtractWrapAround) {
  makeRobot(0, {});
  var(0, 'A') = 32767;
  execute("ADD A 1");
  EXPECT_EQ(var(0, 'A'), -32768);
  execute("SUBTRACT A 1");
  EXPECT_EQ(var(0, 'A'), 32767);
  var(0, 'B') = 10;
  execute("SUBTRACT B -5");
  EXPECT_EQ(var(0, 'B'), 15);
  // BETA names B by its first letter, and the operand B is 15 at this point, so the sum is 30.
  execute("ADD BETA B");
  EXPECT_EQ(var(0, 'B'), 30);
}

TEST_F(Executor, ClearZeroesOnlyTheRobotsOwnVariables) {
  makeRobot(0, {});
  makeRobot(1, {}, 14, 8, 8);
  var(0, '@') = 1;
  var(0, 'Z') = 2;
  var(1, 'A') = 3;
  execute("CLEAR");
  EXPECT_EQ(var(0, '@'), 0);
  EXPECT_EQ(var(0, 'Z'), 0);
  EXPECT_EQ(var(1, 'A'), 3);
}

TEST_F(Executor, ScanReadsACellInsideTheArenaOnly) {
  makeRobot(0, {});
  state.arena.at(3, 4) = cell::Cream;
  // The -1 makes the first reading visible: the border cell at (0, 0) must replace it with 87.
  var(0, 'A') = -1;
  execute("SCAN 0 0 A");
  EXPECT_EQ(var(0, 'A'), 87);
  execute("SCAN 3 4 B");
  EXPECT_EQ(var(0, 'B'), 67);
  execute("SCAN 15 13 C");
  EXPECT_EQ(var(0, 'C'), 87);
  execute("SCAN 5 5 D");
  EXPECT_EQ(var(0, 'D'), 66);
  const auto before = state.variables;
  // The arena runs from 0 to 15 across and 0 to 13 down, so these positions lie just outside. The
  // last SCAN has a valid cell but no variable to store it in.
  execute("SCAN 16 0 A");
  execute("SCAN 0 14 A");
  execute("SCAN -1 3 A");
  execute("SCAN 3 4 5");
  EXPECT_EQ(state.variables, before);
}

TEST_F(Executor, SendReachesEveryRobotOfThatNameInAnyCase) {
  Robot& sender = makeRobot(0, {});
  sender.name = "Computer";
  makeRobot(1, {}, 14, 8, 8).name = "COMPUTER";
  makeRobot(2, {}, 14, 9, 9).name = "Other";
  Robot& gone = state.roster[3];  // not in use: still matched by name
  gone.name = "computer";
  execute("SEND 7 computer");
  EXPECT_EQ(var(0, '@'), 7);
  EXPECT_EQ(var(1, '@'), 7);
  EXPECT_EQ(var(2, '@'), 0);
  EXPECT_EQ(var(3, '@'), 7);
  execute("SEND GETBUFFER OTHER");  // reads and clears the sender's buffer first
  EXPECT_EQ(var(2, '@'), 7);
  EXPECT_EQ(var(0, '@'), 0);
  // The blank splits the name into two tokens, and COMP alone matches nobody, so the buffer keeps
  // its 7.
  execute("SEND 1 Comp uter");
  EXPECT_EQ(var(1, '@'), 7);
}

TEST_F(Executor, PrintAppendsNameValueAndComma) {
  makeRobot(0, {});
  var(0, 'A') = -3;
  execute("PRINT A");
  // Without an operand the name is empty and the value 0, but the separators are still printed.
  execute("PRINT");
  execute("print alpha");
  var(0, 'B') = -32768;
  execute("PRINT B");
  EXPECT_EQ(printed, " A:-3, :0, ALPHA:-3, B:-32768,");
}

TEST_F(Executor, FireLaunchesStepsTheRocketsAndRedrawsTheRobot) {
  Robot& r = makeRobot(0, {}, 14, 5, 5, 2);
  r.rocketSupply = 2;
  r.rocketRange = 5;
  r.firepower = 30;
  execute("FIRE");
  EXPECT_EQ(r.rocketSupply, 1);
  const Rocket& rocket = state.arena.rockets[0];
  EXPECT_EQ(rocket.active, 1);
  EXPECT_EQ(rocket.x, 6);  // already one step on
  EXPECT_EQ(rocket.y, 5);
  EXPECT_EQ(state.arena.at(5, 5), cell::Robot);
  // The robot's picture must be the last entry: the rocket starts on the robot's cell, so
  // redrawing the robot after the flight step restores its image.
  EXPECT_EQ(log.back(), putAtCell(ImageSet::robotIndex(0, 2), 5, 5, PutMode::Copy));
}

TEST_F(Executor, FireWithoutRocketsDoesNothingAtAll) {
  Robot& r = makeRobot(0, {}, 14, 5, 5, 2);
  r.rocketSupply = 0;
  // A rocket already in flight makes a flight step observable; heading 2 would take it from x 8 to
  // 9.
  state.arena.rockets[0] = Rocket{1, 8, 8, 2, 5, 10};
  state.arena.rocketsInFlight = 1;
  state.arena.at(8, 8) = cell::Rocket;
  var(0, '@') = 4;
  log.clear();
  execute("FIRE GETBUFFER");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(state.arena.rockets[0].x, 8);  // no flight step either
  EXPECT_EQ(var(0, '@'), 4);               // and no operand evaluated
}

TEST_F(Executor, FireWithEveryRocketSlotInFlightLosesTheRocket) {
  Robot& r = makeRobot(0, {}, 14, 1, 1, 0);
  r.rocketSupply = 3;
  for (int i = 0; i < RocketSlots; ++i) {
    // The rockets stand in rows of 14 from row 6 down, for example slot 15 at (2, 7), all heading
    // south and away from the robot at (1, 1).
    state.arena.rockets[static_cast<std::size_t>(i)] =
        Rocket{1, static_cast<std::uint8_t>(1 + i % 14), static_cast<std::uint8_t>(6 + i / 14), 4, 20, 0};
  }
  state.arena.rocketsInFlight = RocketSlots;
  execute("FIRE");
  // The supply is charged although no slot is free for the new rocket.
  EXPECT_EQ(r.rocketSupply, 2);
  for (const Rocket& rocket : state.arena.rockets) {
    EXPECT_EQ(rocket.active, 1);
    EXPECT_FALSE(rocket.x == 1 && rocket.y == 1);
  }
  EXPECT_EQ(state.arena.rockets[0].y, 7);  // every rocket flew a step
}

TEST_F(Executor, MoveBackupSpillAndTurnCallTheActions) {
  Robot& r = makeRobot(0, {}, 14, 5, 5, 2);
  execute("MOVE");
  EXPECT_EQ(r.x, 6);
  execute("BACKUP");
  EXPECT_EQ(r.x, 5);
  EXPECT_EQ(r.aim, 2);
  r.creamSupply = 1;
  execute("SPILL");
  EXPECT_EQ(r.creamSupply, 0);
  EXPECT_EQ(state.arena.at(4, 5), cell::Cream);
  execute("TURN 1");
  EXPECT_EQ(r.aim, 3);
  execute("TURN -2");
  EXPECT_EQ(r.aim, 1);
  r.aim = 3;
  // The sum is 3 - 56 = -53, and the aim becomes 5, the remainder of 53 by 8 without its sign. A
  // modulo that wraps upwards would give 3.
  execute("TURN 200");  // low 8 bits read as -56
  EXPECT_EQ(r.aim, 5);
  r.aim = 0;
  // The same rule turns -11 into 3, not into 5.
  execute("TURN -11");
  EXPECT_EQ(r.aim, 3);
}

TEST_F(Executor, SetAimTakesZeroToSevenAndRedrawsAlways) {
  Robot& r = makeRobot(0, {}, 14, 5, 5, 2);
  log.clear();
  execute("SETAIM 8");
  EXPECT_EQ(r.aim, 2);
  execute("SETAIM NORTHWEST");
  EXPECT_EQ(r.aim, 7);
  execute("SETAIM -1");
  EXPECT_EQ(r.aim, 7);
  // All three commands draw, the two refused ones with the unchanged aim, 2 and then 7.
  EXPECT_EQ(entries("put"), (Log{putAtCell(ImageSet::robotIndex(0, 2), 5, 5, PutMode::Copy),
                                 putAtCell(ImageSet::robotIndex(0, 7), 5, 5, PutMode::Copy),
                                 putAtCell(ImageSet::robotIndex(0, 7), 5, 5, PutMode::Copy)}));
}

TEST_F(Executor, BeepChirpsFiftyTimesAndWaitsEvenWithTheSoundOff) {
  makeRobot(0, {});
  execute("BEEP");
  EXPECT_EQ(entries("tone").size(), 50u);
  EXPECT_EQ(entries("delay 1").size(), 50u);
  for (const std::string& tone : entries("tone")) {
    // The first five characters are the word "tone" and a blank; the frequency follows.
    const int hz = std::stoi(tone.substr(5));
    EXPECT_GE(hz, 700);
    EXPECT_LE(hz, 700 + 199);
  }
  EXPECT_EQ(entries("silence").size(), 0u);  // left on for the turn to silence

  log.clear();
  state.settings.soundOn = false;
  const std::uint32_t before = state.rng.state();
  execute("BEEP");
  EXPECT_EQ(entries("tone").size(), 0u);
  // The clock is not reset with the log, so 100 is 50 ms from each of the two BEEPs.
  EXPECT_EQ(clock.elapsedMs, 100);
  // With the sound off no frequency is drawn, so the random sequence stays where it was.
  EXPECT_EQ(state.rng.state(), before);
}

TEST_F(Executor, WaitEmptiesTheBufferAndLeavesTheAnsweringKey) {
  makeRobot(0, {});
  // This key is waiting before WAIT starts and must be thrown away, while the escape arrives only
  // later and ends the wait.
  keyboard.type("x");
  keyboard.later("\x1b");
  execute("WAIT");
  EXPECT_EQ(keyboard.flushes, 1);
  EXPECT_EQ(keyboard.waiting(), std::vector<std::uint8_t>{27});
}

TEST_F(Executor, StalledRobotSkipsItsLineWithoutEvaluatingOperands) {
  Robot& r = makeRobot(0, {"", "A = GETBUFFER"}, 14);
  r.line = 2;
  r.stallTurns = 3;
  var(0, '@') = 9;
  // Three steps use up the stall and the fourth executes the line. Were GETBUFFER evaluated during
  // the stall, the 9 would be gone and A would end as 0.
  EXPECT_EQ(steps(4), (Lines{2, 2, 2, 2}));
  EXPECT_EQ(r.stallTurns, 0);
  EXPECT_EQ(var(0, 'A'), 9);
  EXPECT_EQ(var(0, '@'), 0);
  EXPECT_EQ(robot(0).line, 3);
}

TEST_F(Executor, OperandsAreEvaluatedInTheOrderTwoFourThree) {
  makeRobot(0, {});
  var(0, '@') = 5;
  // Token 2 takes the buffer, tokens 4 and 3 find it empty.
  execute("JUMP GETBUFFER GETBUFFER GETBUFFER");
  EXPECT_EQ(state.tokens.value[2], 5);
  EXPECT_EQ(state.tokens.value[4], 0);
  EXPECT_EQ(state.tokens.value[3], 0);
  var(0, '@') = 6;
  execute("ADD A GETBUFFER GETBUFFER");  // token 4 reads first, so A gets 0
  EXPECT_EQ(var(0, 'A'), 0);
  EXPECT_EQ(state.tokens.value[4], 6);
  // IF and UNTIL never evaluate token 3.
  var(0, '@') = 7;
  execute("IF 1 GETBUFFER 1");
  EXPECT_EQ(var(0, '@'), 7);
}

TEST_F(Executor, UnknownCommandStillEvaluatesItsOperands) {
  Robot& r = makeRobot(0, {"JUMP GETKEY"}, 14);
  r.lastKey = 97;
  EXPECT_EQ(steps(1), (Lines{1}));
  // GETKEY clears the key when read, so the 0 proves that the operand was evaluated.
  EXPECT_EQ(r.lastKey, 0);
  EXPECT_EQ(r.line, 2);
}

}  // namespace
}  // namespace kelvors::test
