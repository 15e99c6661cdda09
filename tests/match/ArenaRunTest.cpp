#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/RobotFile.h"
#include "files/RobotLocate.h"
#include "match/ArenaRun.h"
#include "match/Json.h"
#include "tests/support/RobotBuilder.h"
#include "tests/support/ScratchFolder.h"

namespace kelvors::match {
namespace {

Robot makeRobot(const std::string& name, std::vector<std::string> program, int energy = 20) {
  return testing::buildRobot({.inUse = 1,
                              .name = name,
                              .armor = 20,
                              .firepower = 30,
                              .maxCream = 5,
                              .maxEnergy = energy,
                              .maxMemory = static_cast<int>(program.size()),
                              .maxRockets = 30,
                              .rocketRange = 8,
                              .program = program});
}

std::vector<Robot> mixedRobots() {
  return {
      makeRobot("Spinner", {"Move", "Spill", "Fire", "Turn Random"}),
      makeRobot("Hunter",
                {"IF AHEAD = KELVOR", "FIRE", "ENDIF", "IF AHEAD <> NOTHING", "TURN RANDOM", "ENDIF", "MOVE"}),
      makeRobot("Printer", {"ADD A 1", "PRINT A", "SETAIM RANDOM", "FIRE", "MOVE"}),
  };
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

TEST(Arena, ThreadsGiveTheResultsAndLogOfASequentialRun) {
  ArenaOptions options;
  options.battles = 7;
  options.seed = 1234;
  options.maxTurns = 400;
  options.log = true;
  std::ostringstream log1;
  std::ostringstream log3;
  const ArenaResult one = runArena(mixedRobots(), options, &log1);
  options.jobs = 3;
  const ArenaResult three = runArena(mixedRobots(), options, &log3);
  EXPECT_EQ(formatJson(one), formatJson(three));
  EXPECT_EQ(log1.str(), log3.str());
  EXPECT_FALSE(log1.str().empty());

  // The same seed repeats; another seed gives other battles.
  options.jobs = 1;
  std::ostringstream again;
  runArena(mixedRobots(), options, &again);
  EXPECT_EQ(again.str(), log1.str());
  options.seed = 4321;
  std::ostringstream other;
  runArena(mixedRobots(), options, &other);
  EXPECT_NE(other.str(), log1.str());
}

TEST(Arena, DecodedLinesGiveTheBattlesOfTheReferenceWithOrWithoutALog) {
  std::vector<Robot> robots = mixedRobots();
  robots.push_back(makeRobot("Looper", {"REPEAT", "ADD N 1", "IF N > 3", "SEND GETX Hunter", "GOSUB 8", "ENDIF",
                                        "UNTIL BARRIERCOUNT > 2", "TURN 1", "RETURN"}));
  ArenaOptions options;
  options.battles = 6;
  options.seed = 77;
  options.maxTurns = 600;
  options.log = true;
  options.engine = LineEngine::Reference;
  std::ostringstream referenceLog;
  const ArenaResult reference = runArena(robots, options, &referenceLog);
  options.engine = LineEngine::Decoded;
  std::ostringstream decodedLog;
  EXPECT_EQ(formatJson(runArena(robots, options, &decodedLog)), formatJson(reference));
  EXPECT_EQ(decodedLog.str(), referenceLog.str());
  // Without a log nothing is told per line, and deaths are noted once a
  // turn: the results stay the same.
  options.log = false;
  EXPECT_EQ(formatJson(runArena(robots, options, nullptr)), formatJson(reference));
}

TEST(Arena, LogsLinesStallsPrintsDeathsTheWinnerAndTheEnd) {
  // Slot 1 has no energy and dies in the status pass; slot 2 prints, then
  // stands in its own cream... and is the only one left: it wins at the
  // start of turn 1.
  ArenaOptions options;
  options.seed = 5;
  options.log = true;
  GameState state;
  HeadlessMachine machine;
  const BattleOutcome outcome =
      runBattle(state, machine, {makeRobot("Dead", {"MOVE"}, 0), makeRobot("Alone", {"PRINT A"})}, options, 3);
  EXPECT_TRUE(outcome.hasWinner);
  EXPECT_EQ(outcome.winnerSlot, 1);
  EXPECT_EQ(outcome.turns, 0u);
  EXPECT_EQ(lines(outcome.log), (std::vector<std::string>{
                                    R"({"battle":3,"turn":0,"slot":1,"event":"destroyed","placing":2})",
                                    R"({"battle":3,"turn":1,"slot":2,"event":"winner"})",
                                    R"({"battle":3,"turn":1,"event":"end","result":"winner","turns":0})",
                                }));
  EXPECT_EQ(outcome.robots[0].placing, 2);
  EXPECT_EQ(outcome.robots[0].turns, 0u);
  EXPECT_TRUE(outcome.robots[1].won);
  EXPECT_EQ(outcome.robots[1].placing, 1);
}

TEST(Arena, EventsCarryTheValuesAfterTheLine) {
  ArenaOptions options;
  options.seed = 9;
  options.maxTurns = 3;
  options.barriers = 0;
  options.log = true;
  GameState state;
  HeadlessMachine machine;
  Robot stalled = makeRobot("Stuck", {"SETAIM EAST"});
  Robot printer = makeRobot("Talker", {"A = -3", "PRINT A", "SETAIM 6"});
  const BattleOutcome outcome = runBattle(state, machine, {stalled, printer}, options, 1);
  // Neither can reach the other in three turns: a draw at the limit.
  EXPECT_FALSE(outcome.hasWinner);
  EXPECT_EQ(outcome.turns, 3u);
  const std::vector<std::string> log = lines(outcome.log);
  ASSERT_EQ(log.size(), 8u);
  const Robot& stuck = state.roster[0];
  const Robot& talker = state.roster[1];
  const std::string where0 = ",\"x\":" + std::to_string(stuck.x) + ",\"y\":" + std::to_string(stuck.y);
  const std::string where1 = ",\"x\":" + std::to_string(talker.x) + ",\"y\":" + std::to_string(talker.y);
  EXPECT_EQ(log[0], R"({"battle":1,"turn":1,"slot":1,"event":"line","line":1,"text":"SETAIM EAST")" + where0 +
                        R"(,"aim":2,"energy":200})");
  EXPECT_EQ(log[3], R"({"battle":1,"turn":2,"slot":2,"event":"print","text":" A:-3,"})");
  EXPECT_EQ(log[6], R"({"battle":1,"turn":3,"slot":2,"event":"line","line":3,"text":"SETAIM 6")" + where1 +
                        R"(,"aim":6,"energy":200})");
  EXPECT_EQ(log[7], R"({"battle":1,"turn":3,"event":"end","result":"draw","turns":3})");
  EXPECT_TRUE(outcome.robots[0].drew);
  EXPECT_TRUE(outcome.robots[1].drew);
  EXPECT_EQ(outcome.robots[0].placing, 2);
}

TEST(Arena, StalledRobotsLogAStall) {
  ArenaOptions options;
  options.seed = 2;
  options.maxTurns = 4;
  options.barriers = 0;
  options.log = true;
  GameState state;
  HeadlessMachine machine;
  // The robot spills cream behind itself and backs up into it.
  const BattleOutcome longer = runBattle(
      state, machine, {makeRobot("Creamy", {"SPILL", "BACKUP", "", ""}), makeRobot("Idle", {""})}, options, 1);
  const std::vector<std::string> log = lines(longer.log);
  // Turn 2's BACKUP steps onto the cream; turns 3 and 4 are stalls on line 3.
  EXPECT_NE(std::find(log.begin(), log.end(), R"({"battle":1,"turn":3,"slot":1,"event":"stall","line":3})"), log.end());
}

TEST(Arena, TotalsAverageOverTheBattles) {
  ArenaOptions options;
  options.battles = 4;
  options.seed = 77;
  options.maxTurns = 10;
  // Two robots that never meet: every battle is a draw at the limit.
  options.jobs = 2;
  // Battles are counted on the calling thread, in order, whatever thread
  // fought them.
  std::vector<int> counted;
  const ArenaResult result = runArena({makeRobot("A", {""}), makeRobot("B", {""})}, options, nullptr,
                                      [&counted](int done) { counted.push_back(done); });
  EXPECT_EQ(counted, (std::vector<int>{1, 2, 3, 4}));
  ASSERT_EQ(result.robots.size(), 2u);
  EXPECT_EQ(result.robots[0].draws, 4);
  EXPECT_EQ(result.robots[0].wins, 0);
  EXPECT_DOUBLE_EQ(result.robots[0].averagePlacing, 2.0);
  EXPECT_DOUBLE_EQ(result.robots[0].averageTurns, 10.0);
  EXPECT_EQ(formatJson(result),
            "{\"battles\":4,\"seed\":77,\"robots\":[{\"slot\":1,\"name\":\"A\",\"wins\":0,\"draws\":4,"
            "\"averagePlacing\":2.0000,\"averageTurns\":10.0000},{\"slot\":2,\"name\":\"B\",\"wins\":0,\"draws\":4,"
            "\"averagePlacing\":2.0000,\"averageTurns\":10.0000}]}\n");
}

TEST(Arena, JsonStringsEscapeQuotesControlsAndThePcCharacterSet) {
  std::string out;
  appendJsonString(out, std::string("a\"b\\c\x01\xb3", 7));
  EXPECT_EQ(out, "\"a\\\"b\\\\c\\u0001\\u2502\"");
}

class ArenaFiles : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::string& content) {
    std::ofstream(folder / name, std::ios::binary) << content;
  }
  std::string path(const std::string& name) const { return (folder / name).string(); }
  // Each test's own: ctest runs the tests of this program side by side,
  // and one clearing a shared folder took another's files away.
  testing::ScratchFolder scratch;
  std::filesystem::path folder = scratch.path();
};

TEST_F(ArenaFiles, LoadsRobotFilesAndSourcesNamedAfterTheFile) {
  Robot saved = makeRobot("ignored", {"MOVE", "FIRE"});
  write("FIGHTER.KEL", formatRobotFile(saved));
  write("longrobotname.txt", "armor: 5\nmax memory: 1\nprogram:\nTurn 1\n");

  std::string error;
  for (const std::string& argument : {path("FIGHTER.KEL"), path("fighter"), path("Fighter.kel")}) {
    const std::optional<Robot> robot = loadRobot(argument, error);
    ASSERT_TRUE(robot) << argument << ": " << error;
    EXPECT_EQ(robot->program[2], "FIRE");
    EXPECT_EQ(robot->maxMemory, 2);
  }
  EXPECT_EQ(loadRobot(path("fighter"), error)->name, "fighter");
  const std::optional<Robot> source = loadRobot(path("longrobotname.txt"), error);
  ASSERT_TRUE(source) << error;
  EXPECT_EQ(source->name, "longrobo");
  EXPECT_EQ(source->armor, 5);
  EXPECT_EQ(source->program[1], "Turn 1");
}

TEST_F(ArenaFiles, RefusedAndMissingRobotsAreReported) {
  std::string bytes = formatRobotFile(makeRobot("x", {"MOVE"}));
  const std::size_t credits = bytes.find("\r\n") + 2;
  ASSERT_LT(credits, bytes.size());
  bytes[credits] = '9';  // an edited credits line
  write("BROKEN.KEL", bytes);
  write("bad.txt", "armor: lots\n");
  std::string error;
  EXPECT_FALSE(loadRobot(path("BROKEN.KEL"), error));
  EXPECT_EQ(error, path("BROKEN.KEL") + ": " + std::string(loadStatusMessage(LoadStatus::BadFormat)));
  EXPECT_FALSE(loadRobot(path("missing.kel"), error));
  EXPECT_NE(error.find("missing.kel"), std::string::npos);
  EXPECT_FALSE(loadRobot(path("missing"), error));
  EXPECT_FALSE(loadRobot(path("bad.txt"), error));
  EXPECT_NE(error.find("line 1"), std::string::npos) << error;
}

}  // namespace
}  // namespace kelvors::match
