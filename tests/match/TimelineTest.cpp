#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "battle/Stepper.h"
#include "battle/Turn.h"
#include "files/ReplayFile.h"
#include "files/RobotLocate.h"
#include "match/ArenaRun.h"
#include "match/RandomRobots.h"
#include "match/Timeline.h"

namespace kelvors::match {
namespace {

// Everything a battle changes, as text, so that a difference shows where.
std::string dump(const GameState& s) {
  std::ostringstream out;
  for (std::size_t slot = 0; slot < RosterSize; ++slot) {
    const Robot& r = s.roster[slot];
    out << "robot " << slot + 1 << " " << r.name << " in" << int(r.inUse) << " alive" << int(r.alive) << " x"
        << int(r.x) << " y" << int(r.y) << " aim" << int(r.aim) << " line" << int(r.line) << " placing"
        << int(r.placing) << " depth" << int(r.returnDepth) << " energy" << r.energy << " cream" << r.creamSupply
        << " rockets" << r.rocketSupply << " stall" << r.stallTurns << " credits" << r.credits << " wins" << r.winnings
        << " key" << r.lastKey << " stack";
    for (std::uint8_t v : r.returnStack) out << ' ' << int(v);
    out << "\n vars";
    for (std::int16_t v : s.variables[slot]) out << ' ' << v;
    out << '\n';
  }
  out << "arena ";
  for (const auto& column : s.arena.cells) out << std::string(column.begin(), column.end()) << '|';
  out << "\nrockets " << int(s.arena.rocketsInFlight) << " alive " << int(s.arena.aliveCount);
  for (const Rocket& r : s.arena.rockets) {
    if (r.active != 0) {
      out << " [" << int(r.x) << ',' << int(r.y) << ',' << int(r.direction) << ',' << int(r.rangeLeft) << ','
          << int(r.power) << ']';
    }
  }
  out << "\ntokens";
  for (std::size_t i = 1; i < s.tokens.text.size(); ++i)
    out << " '" << s.tokens.text[i].view() << "'=" << s.tokens.value[i];
  out << "\nturn " << s.battle.turnCounter << " check " << int(s.battle.winnerCheck) << " winner "
      << int(s.battle.winnerSlot) << " running " << s.flags.battleRunning << " sound " << s.settings.soundOn << " rng "
      << s.rng.state() << '\n';
  return out.str();
}

// Robots from the robot generator as the arena reads them: as source texts.
LoadedReplay randomReplay(std::uint64_t seed, int robots, std::uint32_t maxTurns, int battles = 1) {
  robotgen::SeededBytes bytes(seed);
  Replay replay;
  replay.seed = static_cast<std::uint32_t>(seed);
  replay.maxTurns = maxTurns;
  replay.barriers = static_cast<int>(seed % 40);
  for (int i = 0; i < robots; ++i) {
    Robot robot = robotgen::randomRobot(bytes);
    replay.robots.push_back(
        {robotgen::RobotNames[i], RobotFileKind::Source, false, robotgen::robotSourceText(robot), 0, 0});
  }
  for (int k = 1; k <= battles; ++k) {
    ReplayBattle b;
    b.number = k;
    b.rng = match::battleSeed(replay.seed, k);
    replay.battles.push_back(b);
  }
  std::string error;
  std::optional<LoadedReplay> loaded = loadReplayText(formatReplay(replay), error);
  EXPECT_TRUE(loaded) << error;
  return loaded.value_or(LoadedReplay{});
}

// The turn as the game and the arena run it, against the stepper run to
// the end of each turn: the same battle, turn after turn, down to the token
// set and the random generator.
class StopAtWinner final : public TurnListener {
 public:
  WinnerAnswer winnerFound(int) override { return WinnerAnswer::EndNow; }
};

TEST(Stepper, LineByLineGivesTheTurnsOwnBattle) {
  for (std::uint64_t seed = 1; seed <= 40; ++seed) {
    const LoadedReplay loaded = randomReplay(seed, 2 + static_cast<int>(seed % 4), 600);
    if (loaded.robots.empty()) continue;
    auto turnState = std::make_unique<GameState>();
    auto stepState = std::make_unique<GameState>();
    match::HeadlessMachine turnMachine;
    match::HeadlessMachine stepMachine;
    Game turnGame{*turnState, turnMachine.io};
    Game stepGame{*stepState, stepMachine.io};
    setUpBattle(turnGame, loaded, 1);
    setUpBattle(stepGame, loaded, 1);
    BattleStepper stepper(stepGame, battleRules(loaded.replay, 1));
    StopAtWinner listener;
    // The stepper announces a winner as soon as its turn ends; the turn does
    // it at the start of the next one, which then ends the battle.
    auto settle = [&] {
      const bool turnOver =
          turnState->arena.aliveCount == 0 || (turnState->battle.turnCounter >= 600 && !winnerPending(*turnState));
      if (stepper.over() && !turnOver && turnState->flags.battleRunning) runTurn(turnGame, listener);
    };
    settle();
    ASSERT_EQ(dump(*turnState), dump(*stepState)) << "seed " << seed << " at the start";
    for (int turn = 1; !stepper.over(); ++turn) {
      runTurn(turnGame, listener);
      stepper.finishTurn();
      settle();
      ASSERT_EQ(dump(*turnState), dump(*stepState)) << "seed " << seed << " turn " << turn;
    }
    EXPECT_GT(stepState->battle.turnCounter, 0u);
  }
}

TEST(ReplayFile, RoundTripsEveryField) {
  Replay replay;
  replay.fromGame = true;
  replay.seed = 4294967295u;
  replay.maxTurns = 77;
  replay.barriers = 255;
  replay.soundOn = false;
  replay.robots.push_back({"A B%\xe9", RobotFileKind::RobotFile, false, std::string("\r\n\0\xff x", 6), 7, -72});
  replay.robots.push_back({"None", RobotFileKind::Source, true, "", 3, 27});
  replay.robots.push_back({"", RobotFileKind::Source, false, "program:\nMOVE\n", 0, 0});
  replay.battles.push_back({1,
                            123,
                            BattleEnd::Stopped,
                            2,
                            456,
                            {{3, 0, 72}, {3, 43, 0}, {9, 27, 0}},
                            {{1, true, -5, 3, 4}, {3, false, 0, 14, 12}}});
  replay.battles.push_back({2, 0, BattleEnd::Draw, 0, 5000, {}, {}});
  std::string error;
  const std::optional<Replay> back = parseReplay(formatReplay(replay), error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(*back, replay);
}

TEST(ReplayFile, RefusesDamagedFilesNamingTheLine) {
  const std::string good = "KELVORS REPLAY 1\norigin arena\nrobot 1 source 0 0 X 41\nbattle 1 5 draw 0 10\n";
  std::string error;
  ASSERT_TRUE(parseReplay(good, error)) << error;
  const std::vector<std::pair<std::string, std::string>> cases{
      {"", "not a Kelvors replay file"},
      {"KELVORS REPLAY 2\n", "line 1: not a Kelvors replay file"},
      {"KELVORS REPLAY 1\n", "no robot in the replay"},
      {"KELVORS REPLAY 1\nrobot 2 source 0 0 X 41\n", "line 2: robots out of order"},
      {"KELVORS REPLAY 1\nrobot 1 source 8 0 X 41\n", "line 2: bad aim"},
      {"KELVORS REPLAY 1\nrobot 1 source 0 0 X 4\n", "line 2: bad robot name or bytes"},
      {"KELVORS REPLAY 1\nrobot 1 source 0 0 %4 41\n", "line 2: bad robot name or bytes"},
      {"KELVORS REPLAY 1\nbattle 2 5 draw 0 10\n", "line 2: battles out of order"},
      {"KELVORS REPLAY 1\nbattle 1 5 lost 0 10\n", "line 2: bad battle end"},
      {"KELVORS REPLAY 1\nbattle 1 5 draw 6 10\n", "line 2: bad winner slot"},
      {"KELVORS REPLAY 1\nkey 1 5 0 72\n", "line 2: key of another battle"},
      {"KELVORS REPLAY 1\nbattle 1 5 draw 0 10\nkey 1 5 0 72\nkey 1 4 0 72\n", "line 4: keys out of order"},
      {"KELVORS REPLAY 1\nseed -1\n", "line 2: bad seed"},
      {"KELVORS REPLAY 1\nframes 12\n", "line 2: unknown item \"frames\""},
      // A line of blanks has no item to read.
      {"KELVORS REPLAY 1\n \n", "line 2: a line of blanks"},
      {"KELVORS REPLAY 1\nrobot 1 source 0 0 X 41\n   \t\n", "line 3: unknown item \"\t\""},
      // An empty slot has no bytes, which is how it is written.
      {"KELVORS REPLAY 1\nrobot 1 empty 0 0 X 41\n", "line 2: bad robot name or bytes"},
      {"KELVORS REPLAY 1\nrobot 1 source 0 0 X -\n", "line 2: bad robot name or bytes"},
      // Turns and battles within what the arena fights and the viewer holds.
      {"KELVORS REPLAY 1\nmax-turns 1000001\n", "line 2: bad max-turns"},
      {"KELVORS REPLAY 1\nrobot 1 source 0 0 X 41\nbattle 1 5 draw 0 1000001\n", "line 3: bad turns"},
      {"KELVORS REPLAY 1\nrobot 1 source 0 0 X 41\nbattle 1 5 draw 0 9\nkey 1 1000001 0 72\n",
       "line 4: keys out of order"},
      // A bad item is quoted by its start only.
      {"KELVORS REPLAY 1\n" + std::string(100000, 'x') + "\n",
       "line 2: unknown item \"" + std::string(80, 'x') + "\"..."},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_FALSE(parseReplay(text, error)) << text;
    EXPECT_EQ(error, message) << text;
  }
}

// The fields of one line of the arena's log.
struct LogEvent {
  std::string event;
  std::map<std::string, long long> n;
};

std::vector<LogEvent> parseLog(const std::string& log) {
  std::vector<LogEvent> events;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    LogEvent e;
    const std::size_t at = line.find("\"event\":\"");
    e.event = line.substr(at + 9, line.find('"', at + 9) - at - 9);
    for (const char* name : {"turn", "slot", "line", "x", "y", "aim", "energy", "placing", "turns"}) {
      const std::string key = std::string("\"") + name + "\":";
      const std::size_t p = line.find(key);
      if (p == std::string::npos) continue;
      long long value = 0;
      std::from_chars(line.data() + p + key.size(), line.data() + line.size(), value);
      e.n[name] = value;
    }
    events.push_back(std::move(e));
  }
  return events;
}

// Many random robots: the replay fights the arena's battles again line for
// line, and the state it gives after any turn is the one the log tells of.
TEST(Replay, AgreesWithTheArenasLogOverRandomRobots) {
  for (std::uint64_t seed = 100; seed < 130; ++seed) {
    const LoadedReplay loaded = randomReplay(seed, 2 + static_cast<int>(seed % 4), 800);
    if (loaded.robots.empty()) continue;
    match::ArenaOptions options;
    options.seed = loaded.replay.seed;
    options.maxTurns = loaded.replay.maxTurns;
    options.barriers = loaded.replay.barriers;
    options.log = true;
    auto arenaState = std::make_unique<GameState>();
    match::HeadlessMachine arenaMachine;
    const match::BattleOutcome outcome = match::runBattle(*arenaState, arenaMachine, loaded.robots, options, 1);
    const std::vector<LogEvent> log = parseLog(outcome.log);

    auto state = std::make_unique<GameState>();
    match::HeadlessMachine machine;
    Game game{*state, machine.io};
    Timeline timeline(game, loaded, 1);
    const ReplayBattle result = timeline.result();
    EXPECT_EQ(result.turns, outcome.turns) << "seed " << seed;
    EXPECT_EQ(result.end == BattleEnd::Winner, outcome.hasWinner) << "seed " << seed;
    if (outcome.hasWinner) {
      EXPECT_EQ(result.winnerSlot, outcome.winnerSlot + 1) << "seed " << seed;
    }

    // Line by line.
    timeline.seekLine(0);
    std::size_t next = 0;
    for (std::uint64_t i = 0; i < timeline.totalLines(); ++i) {
      while (next < log.size() && log[next].event != "line" && log[next].event != "stall") ++next;
      ASSERT_LT(next, log.size()) << "seed " << seed;
      const LogEvent& e = log[next++];
      timeline.seekLine(i + 1);
      ASSERT_TRUE(timeline.lastRun());
      const LineRun run = *timeline.lastRun();
      ASSERT_EQ(run.slot + 1, e.n.at("slot")) << "seed " << seed << " line " << i;
      ASSERT_EQ(run.line, e.n.at("line")) << "seed " << seed << " line " << i;
      ASSERT_EQ(run.stalled, e.event == "stall");
      if (e.event == "line") {
        const Robot& r = state->roster[static_cast<std::size_t>(run.slot)];
        ASSERT_EQ(r.x, e.n.at("x"));
        ASSERT_EQ(r.y, e.n.at("y"));
        ASSERT_EQ(r.aim, e.n.at("aim"));
        if (!run.turnEnded) {
          ASSERT_EQ(r.energy, e.n.at("energy"));
        }
      }
    }

    // After whole turns, seeking backwards as well as forwards: each robot
    // stands where its last logged line left it and is alive unless the
    // log destroyed it by then.
    const std::uint32_t turns = timeline.totalTurns();
    for (std::uint32_t turn : {turns, turns / 2, 1u, turns / 3, turns == 0 ? 0u : turns - 1, 0u}) {
      timeline.seekTurn(turn);
      for (int slot = 1; slot <= static_cast<int>(loaded.robots.size()); ++slot) {
        const LogEvent* last = nullptr;
        bool destroyed = false;
        for (const LogEvent& e : log) {
          if (e.n.count("slot") == 0 || e.n.at("slot") != slot || e.n.at("turn") > turn) continue;
          if (e.event == "line") last = &e;
          if (e.event == "destroyed" && e.n.at("turn") <= turn) destroyed = true;
        }
        const Robot& r = state->roster[static_cast<std::size_t>(slot - 1)];
        EXPECT_EQ(r.alive == 0, destroyed) << "seed " << seed << " turn " << turn << " slot " << slot;
        if (last != nullptr) {
          EXPECT_EQ(r.x, last->n.at("x")) << "seed " << seed << " turn " << turn << " slot " << slot;
          EXPECT_EQ(r.y, last->n.at("y"));
          EXPECT_EQ(r.aim, last->n.at("aim"));
        }
      }
    }
  }
}

// Going back is exact: forward n lines and back n lines, or any jump, gives
// the battle as it was.
TEST(Timeline, BackAndForthGiveTheSameBattle) {
  const LoadedReplay loaded = randomReplay(7, 5, 3000);
  auto state = std::make_unique<GameState>();
  match::HeadlessMachine machine;
  Game game{*state, machine.io};
  Timeline timeline(game, loaded, 1, 10);
  ASSERT_GT(timeline.totalLines(), 50u);
  std::vector<std::string> straight;
  timeline.seekLine(0);
  straight.push_back(dump(*state));
  for (std::uint64_t i = 1; i <= timeline.totalLines(); ++i) {
    timeline.seekLine(i);
    straight.push_back(dump(*state));
  }
  const std::uint64_t total = timeline.totalLines();
  for (std::uint64_t at : {std::uint64_t{0}, total / 3, total / 2, total - 1, total}) {
    timeline.seekLine(at);
    for (std::uint64_t n : {1, 7, 40}) {
      const std::uint64_t ahead = std::min(total, at + n);
      for (std::uint64_t i = at; i < ahead; ++i) timeline.seekLine(i + 1);
      EXPECT_EQ(dump(*state), straight[static_cast<std::size_t>(ahead)]);
      for (std::uint64_t i = ahead; i > at; --i) timeline.seekLine(i - 1);
      EXPECT_EQ(dump(*state), straight[static_cast<std::size_t>(at)]) << "back from " << ahead << " to " << at;
    }
  }
  // Jumps in any order.
  for (std::uint64_t at : {total, std::uint64_t{3}, total / 2 + 1, std::uint64_t{0}, total - 5, total / 4}) {
    timeline.seekLine(at);
    EXPECT_EQ(dump(*state), straight[static_cast<std::size_t>(at)]) << at;
  }
  // The events are where the battle says: a death leaves the robot dead.
  for (const BattleEvent& e : timeline.events()) {
    timeline.seekLine(e.line);
    if (e.kind == BattleEvent::Kind::Death) {
      EXPECT_EQ(state->roster[static_cast<std::size_t>(e.slot)].alive, 0);
    }
  }
}

// A battle far longer than the copies allow: they are thinned out, never
// more than the bound, and every moment is still reached exactly, with the
// robots' last lines as a run from the start gives them; fighting straight
// to a turn keeps nothing and gives the same state.
TEST(Timeline, LongBattlesKeepBoundedCopiesAndSeekExactly) {
  LoadedReplay loaded = randomReplay(11, 2, 20000);
  ASSERT_FALSE(loaded.robots.empty());
  // Robots that live for ever: the battle runs its whole length.
  for (Robot& robot : loaded.robots) {
    std::string error;
    std::optional<Robot> idle = robotFromBytes(
        RobotFileKind::Source, "max energy: 10\nmax memory: 2\nprogram:\nA = A + 1\nB = A\n", robot.name, error);
    ASSERT_TRUE(idle) << error;
    robot = *idle;
    robot.inUse = 1;
  }
  auto state = std::make_unique<GameState>();
  match::HeadlessMachine machine;
  Game game{*state, machine.io};
  Timeline timeline(game, loaded, 1, 4);
  ASSERT_EQ(timeline.totalTurns(), 20000u);
  EXPECT_LE(timeline.copies(), Timeline::MaxCopies);
  EXPECT_GT(timeline.copyEvery(), 4u);

  for (std::uint32_t turn : {19999u, 3u, 12345u, 0u, 20000u, 7777u, 7778u}) {
    timeline.seekTurn(turn);
    auto plainState = std::make_unique<GameState>();
    match::HeadlessMachine plainMachine;
    Game plain{*plainState, plainMachine.io};
    const StepPosition at = fightTo(plain, loaded, 1, turn);
    EXPECT_EQ(at, timeline.stepper().position()) << turn;
    EXPECT_EQ(dump(*state), dump(*plainState)) << turn;
  }

  // The recent lines against a full record of the battle's lines.
  Timeline everyLine(game, loaded, 1, 4);
  auto recordState = std::make_unique<GameState>();
  match::HeadlessMachine recordMachine;
  Game record{*recordState, recordMachine.io};
  setUpBattle(record, loaded, 1);
  BattleStepper stepper(record, battleRules(loaded.replay, 1));
  std::vector<RecentRun> all;
  while (all.size() < 5000) {
    const std::uint32_t turn = stepper.position().turns + 1;
    const std::optional<LineRun> run = stepper.step();
    ASSERT_TRUE(run);
    all.push_back({turn, *run});
  }
  for (std::size_t line : {std::size_t{4999}, std::size_t{1}, std::size_t{2500}, std::size_t{17}}) {
    everyLine.seekLine(line);
    for (int slot = 0; slot < 2; ++slot) {
      std::vector<RecentRun> expected;
      for (std::size_t i = 0; i < line; ++i) {
        if (all[i].run.slot == slot) expected.push_back(all[i]);
      }
      if (expected.size() > Timeline::RecentRuns)
        expected.erase(expected.begin(), expected.end() - Timeline::RecentRuns);
      const std::vector<RecentRun> got = everyLine.recent(slot);
      ASSERT_EQ(got.size(), expected.size()) << line;
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].turn, expected[i].turn) << line << " " << i;
        EXPECT_EQ(got[i].run.line, expected[i].run.line) << line << " " << i;
      }
    }
  }
}

// A game battle runs exactly as many turns as the player let it, with the
// keys the player pressed: they reach the robots through GETKEY, and Alt-S
// changes what BEEP draws from the generator.
TEST(Timeline, GameBattlesApplyThePlayersKeys) {
  Replay replay;
  replay.fromGame = true;
  replay.barriers = 0;
  replay.robots.push_back({"KEYS", RobotFileKind::Source, false,
                           "max energy: 50\nmax memory: 3\nprogram:\nA = GETKEY\nIF A = -72\nB = B + 1\n", 0, 0});
  replay.robots.push_back(
      {"OTHER", RobotFileKind::Source, false, "max energy: 50\nmax memory: 1\nprogram:\nBEEP\n", 0, 0});
  replay.battles.push_back({1, 99, BattleEnd::Stopped, 0, 30, {{5, 0, 72}, {12, 0, 31}, {20, 0, 72}}, {}});
  std::string error;
  const std::optional<LoadedReplay> loaded = loadReplayText(formatReplay(replay), error);
  ASSERT_TRUE(loaded) << error;
  auto state = std::make_unique<GameState>();
  match::HeadlessMachine machine;
  Game game{*state, machine.io};
  Timeline timeline(game, *loaded, 1);
  EXPECT_EQ(timeline.totalTurns(), 30u);
  EXPECT_EQ(timeline.result().turns, 30u);
  EXPECT_FALSE(state->settings.soundOn);
  timeline.seekTurn(4);
  EXPECT_TRUE(state->settings.soundOn);
  EXPECT_EQ(state->roster[0].lastKey, 0);
  timeline.seekTurn(5);
  EXPECT_EQ(state->roster[0].lastKey, -72);
  timeline.seekTurn(12);
  EXPECT_FALSE(state->settings.soundOn);
}

}  // namespace
}  // namespace kelvors::match

namespace kelvors::match {
namespace {

std::string sourceOf(const std::string& parts, const std::vector<std::string>& program) {
  std::string text = parts + "program:\n";
  for (const std::string& line : program) text += line + "\n";
  return text;
}

LoadedReplay replayOf(const std::vector<std::pair<std::string, std::string>>& robots, std::uint32_t seed, int battles) {
  Replay replay;
  replay.seed = seed;
  replay.maxTurns = 3000;
  for (const auto& [name, text] : robots) replay.robots.push_back({name, RobotFileKind::Source, false, text, 0, 0});
  for (int k = 1; k <= battles; ++k) {
    ReplayBattle b;
    b.number = k;
    b.rng = battleSeed(seed, k);
    replay.battles.push_back(b);
  }
  std::string error;
  std::optional<LoadedReplay> loaded = loadReplayText(formatReplay(replay), error);
  EXPECT_TRUE(loaded) << error;
  return loaded.value_or(LoadedReplay{});
}

// A robot that only fires and turns, never moving, and one that only
// walks: every rocket hit is the gunner's, every ramming the walker's, and
// a robot hit by someone else loses exactly what the hits say.
TEST(Timeline, HitsNameWhoHitWhomWithWhatAndHowHard) {
  const std::string gunner = sourceOf(
      "armor: 20\nfirepower: 60\nmax energy: 30\nmax memory: 2\nmax rockets: 40\n"
      "rocket range: 14\n",
      {"Fire", "Turn 1"});
  const std::string walker =
      sourceOf("armor: 80\nmax energy: 60\nmax memory: 4\n", {"If Ahead = Barrier", "Turn Random", "Endif", "Move"});
  const LoadedReplay loaded = replayOf({{"GUNNER", gunner}, {"WALKER", walker}}, 11, 12);
  auto state = std::make_unique<GameState>();
  HeadlessMachine machine;
  Game game{*state, machine.io};
  int rockets = 0, rams = 0;
  for (int k = 1; k <= 12; ++k) {
    Timeline timeline(game, loaded, k, 16);
    for (const HitEvent& e : timeline.hits()) {
      ASSERT_GE(e.line, 1u);
      EXPECT_EQ(e.hit.attacker, e.hit.cause == HitCause::Rocket ? 0 : 1) << "battle " << k << " line " << e.line;
      EXPECT_NE(e.hit.attacker, e.hit.victim);
      EXPECT_GT(e.hit.damage, 0);
      rockets += e.hit.cause == HitCause::Rocket ? 1 : 0;
      rams += e.hit.cause == HitCause::Ram ? 1 : 0;
      int damage = 0;
      for (const HitEvent& other : timeline.hits()) {
        if (other.line == e.line && other.hit.victim == e.hit.victim) damage += other.hit.damage;
      }
      timeline.seekLine(e.line - 1);
      const int before = state->roster[static_cast<std::size_t>(e.hit.victim)].energy;
      timeline.seekLine(e.line);
      // The victim does not run this step's line, so its energy falls by
      // the hits of the step alone.
      ASSERT_TRUE(timeline.lastRun().has_value());
      if (timeline.lastRun()->slot == e.hit.victim) continue;
      EXPECT_EQ(before - state->roster[static_cast<std::size_t>(e.hit.victim)].energy, damage);
    }
    // Seeking does not tell of the hits again.
    const std::size_t seen = timeline.hits().size();
    timeline.seekLine(0);
    timeline.seekLine(timeline.totalLines());
    EXPECT_EQ(timeline.hits().size(), seen);
    EXPECT_EQ(state->hits, nullptr);

    const auto tallies = damageTallies(timeline.hits(), timeline.totalLines());
    int dealt = 0, taken = 0;
    for (const DamageTally& d : tallies) {
      dealt += d.dealt();
      taken += d.taken();
    }
    EXPECT_EQ(dealt, taken);
    EXPECT_EQ(tallies[0].dealtByRamming, 0);
    EXPECT_EQ(tallies[1].dealtByRockets, 0);
  }
  EXPECT_GT(rockets, 0);
  EXPECT_GT(rams, 0);
}

// The arena's log tells of the same hits as the timeline, as lines of their
// own, and the log without them is the log of a battle nobody watched for
// hits.
TEST(Timeline, TheArenasLogTellsOfEveryHitAsTheTimelineDoes) {
  const LoadedReplay loaded = randomReplay(23, 4, 3000, 6);
  ArenaOptions options;
  options.seed = loaded.replay.seed;
  options.battles = 6;
  options.maxTurns = loaded.replay.maxTurns;
  options.barriers = loaded.replay.barriers;
  options.log = true;
  std::ostringstream log;
  runArena(loaded.robots, options, &log);
  std::vector<std::string> logged;
  std::istringstream in(log.str());
  for (std::string line; std::getline(in, line);) {
    if (line.find("\"event\":\"hit\"") != std::string::npos) logged.push_back(line);
  }
  auto state = std::make_unique<GameState>();
  HeadlessMachine machine;
  Game game{*state, machine.io};
  std::vector<std::string> told;
  for (int k = 1; k <= 6; ++k) {
    Timeline timeline(game, loaded, k, 16);
    for (const HitEvent& e : timeline.hits()) {
      timeline.seekLine(e.line);
      told.push_back(
          "{\"battle\":" + std::to_string(k) + ",\"turn\":" + std::to_string(timeline.turnOfLine(e.line - 1)) +
          ",\"slot\":" + std::to_string(e.hit.victim + 1) +
          ",\"event\":\"hit\",\"by\":" + std::to_string(e.hit.attacker + 1) + ",\"with\":\"" +
          (e.hit.cause == HitCause::Rocket ? "rocket" : "ram") + "\",\"damage\":" + std::to_string(e.hit.damage) +
          ",\"energy\":" + std::to_string(state->roster[static_cast<std::size_t>(e.hit.victim)].energy) + "}");
    }
  }
  EXPECT_FALSE(told.empty());
  EXPECT_EQ(logged, told);
}

}  // namespace
}  // namespace kelvors::match
