/*
 * Runs a series of battles between loaded robots without a screen and reports the totals as a
 * table or as JSON. runArena lets worker threads claim battle numbers and gathers the outcomes in
 * battle order. For one battle, runSeededBattle resets the roster, lays out the field and runs the
 * turns with a BattleLog listening, then derives wins, draws and placings from the final state.
 * Each battle's seed comes only from the run's seed and the battle number, so it does not depend
 * on which thread takes the battle.
 */
#include "tools/arena/ArenaRun.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "battle/Turn.h"
#include "files/RobotFile.h"
#include "files/RobotLocate.h"
#include "files/RobotSource.h"
#include "language/Executor.h"
#include "platform/Fonts.h"

namespace kelvors::arena {

namespace {

// A long long needs at most 20 characters with its sign, so 24 always suffice. to_chars writes no
// terminator, hence the explicit end pointer.
void appendNumber(std::string& out, long long value) {
  std::array<char, 24> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  out.append(buffer.data(), result.ptr);
}

// Writes the events of one battle as JSON lines, and notes when robots die.
// Without a log it watches only the outcome (the machine has no speaker
// and nothing reads the token set): deaths are noted once a turn, in the
// same turn, and nothing is done per line.
class BattleLog final : public TurnListener {
 public:
  BattleLog(GameState& state, int battle, bool keepLog, BattleOutcome& outcome)
      : TurnListener(keepLog ? Watching::Lines : Watching::Outcome),
        state_(state),
        battle_(battle),
        keepLog_(keepLog),
        outcome_(outcome) {
    // Takes the robots' state as the starting point, and only later changes count as deaths. The
    // log must therefore be built after the battle has been laid out.
    for (int slot = 0; slot < RosterSize; ++slot) alive_[static_cast<std::size_t>(slot)] = robot(slot).alive;
    aliveCount_ = state.arena.aliveCount;
  }

  WinnerAnswer winnerFound(int slot) override {
    outcome_.hasWinner = true;
    outcome_.winnerSlot = slot;
    if (keepLog_) {
      begin(slot, "winner");
      finish();
    }
    return WinnerAnswer::EndNow;
  }

  void afterLine(int slot, int line, bool stalled) override {
    if (keepLog_) {
      const Robot& r = robot(slot);
      begin(slot, stalled ? "stall" : "line");
      field("line", line);
      if (!stalled) {
        text_ += ",\"text\":";
        // A line number outside 1 to ProgramLines is logged with an empty text instead of being
        // used as an index.
        appendJsonString(text_, line >= 1 && line <= ProgramLines
                                    ? std::string_view(r.program[static_cast<std::size_t>(line)])
                                    : std::string_view());
        field("x", r.x);
        field("y", r.y);
        field("aim", r.aim);
        field("energy", r.energy);
      }
      finish();
    }
    // Comes after the line's own entry, so in the log a "destroyed" event follows the line after
    // which it was noticed.
    noteDeaths();
  }

  void afterRockets() override {
    if (state_.arena.aliveCount != aliveCount_) noteDeaths();
  }

  // PRINT's text, as the console hands it on.
  void printed(std::string_view text) {
    if (!keepLog_) return;
    begin(printingSlot(), "print");
    text_ += ",\"text\":";
    appendJsonString(text_, text);
    finish();
  }

  // The console's output sink passes on only text, so printed relies on the slot remembered here
  // to say whose PRINT it was.
  void beforeLine(int slot) override { printingSlot_ = slot; }

  // Deaths since the last look, first to die first (the higher placing).
  // Every death lowers the count of robots alive.
  void noteDeaths() {
    if (state_.arena.aliveCount == aliveCount_) return;
    aliveCount_ = state_.arena.aliveCount;
    std::array<int, RosterSize> dead{};
    int count = 0;
    for (int slot = 0; slot < RosterSize; ++slot) {
      // A death is a slot that was alive at the last look and is not now. Refreshing alive_ in the
      // same pass keeps a death from being reported twice.
      if (alive_[static_cast<std::size_t>(slot)] != 0 && robot(slot).alive == 0)
        dead[static_cast<std::size_t>(count++)] = slot;
      alive_[static_cast<std::size_t>(slot)] = robot(slot).alive;
    }
    std::stable_sort(dead.begin(), dead.begin() + count,
                     [this](int a, int b) { return robot(a).placing > robot(b).placing; });
    for (int i = 0; i < count; ++i) {
      const int slot = dead[static_cast<std::size_t>(i)];
      outcome_.robots[static_cast<std::size_t>(slot)].turns = state_.battle.turnCounter;
      // Kept for runSeededBattle, which needs it to tell which robots fell in the last turn when
      // nobody is left.
      deathTurn_[static_cast<std::size_t>(slot)] = state_.battle.turnCounter;
      if (keepLog_) {
        begin(slot, "destroyed");
        field("placing", robot(slot).placing);
        finish();
      }
    }
  }

  // Closes the battle's log. This event belongs to no robot, so it writes its opening itself
  // instead of calling begin, which would add a slot.
  void end(bool winner, std::uint32_t turns) {
    if (!keepLog_) return;
    text_ += "{\"battle\":";
    appendNumber(text_, battle_);
    field("turn", state_.battle.turnCounter);
    text_ += ",\"event\":\"end\",\"result\":";
    text_ += winner ? "\"winner\"" : "\"draw\"";
    field("turns", turns);
    finish();
  }

  std::uint32_t deathTurn(int slot) const { return deathTurn_[static_cast<std::size_t>(slot)]; }
  std::string& text() { return text_; }

 private:
  const Robot& robot(int slot) const { return state_.roster[static_cast<std::size_t>(slot)]; }
  int printingSlot() const { return printingSlot_; }

  // Leaves the JSON object open so that field can add to it; each begin needs a matching finish.
  // Slots count from 0 in the code and from 1 in the log.
  void begin(int slot, std::string_view event) {
    text_ += "{\"battle\":";
    appendNumber(text_, battle_);
    field("turn", state_.battle.turnCounter);
    field("slot", slot + 1);
    text_ += ",\"event\":\"";
    text_ += event;
    text_ += '"';
  }
  // The name is written without escaping, so it must not contain quotes, backslashes or control
  // characters.
  void field(std::string_view name, long long value) {
    text_ += ",\"";
    text_ += name;
    text_ += "\":";
    appendNumber(text_, value);
  }
  void finish() { text_ += "}\n"; }

  GameState& state_;
  int battle_;
  bool keepLog_;
  // Belongs to the caller and is filled in while the battle runs, so it must outlive the log.
  BattleOutcome& outcome_;
  std::array<std::uint8_t, RosterSize> alive_{};
  std::uint8_t aliveCount_ = 0;
  std::array<std::uint32_t, RosterSize> deathTurn_{};
  int printingSlot_ = 0;
  std::string text_;
};

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char Hex[] = "0123456789abcdef";
  out += '"';
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c >= 32 && c < 127) {
      out += ch;
    } else {
      const char32_t code = c < 32 ? c : cp437ToUnicode[c];
      out += "\\u";
      // Takes four bits at a time from the top, giving exactly the four digits JSON requires. The
      // code page's characters all lie below 0x10000, so none needs a surrogate pair.
      for (int shift = 12; shift >= 0; shift -= 4) out += Hex[(code >> shift) & 0xF];
    }
  }
  out += '"';
}

std::optional<Robot> loadRobot(const std::string& argument, std::string& error) {
  const std::optional<NamedRobot> named = readNamedRobot(argument, error);
  if (!named) return std::nullopt;
  Robot robot;
  robot.name = named->name;
  // The kind found decides how the bytes are read: as a robot file, or else as source text.
  // Failures in either branch put the argument in front of the message, so the user can tell which
  // robot was refused.
  if (named->kind == RobotFileKind::RobotFile) {
    const RobotFileResult result = parseRobotFile(named->bytes);
    if (result.status != LoadStatus::Ok) {
      error = argument + ": " + std::string(loadStatusMessage(result.status));
      return std::nullopt;
    }
    applyRobotFile(result.data, robot);
    return robot;
  }
  std::string sourceError;
  if (!parseRobotSource(named->bytes, robot, sourceError)) {
    error = argument + ": " + sourceError;
    return std::nullopt;
  }
  return robot;
}

// The seed fills the upper 32 bits and the battle number the lower ones, so seed 7 with battle 3
// starts from 0x0000000700000003 and different pairs start from different values. Only the low
// half of the mixed result is returned, so two battles can still get equal seeds.
std::uint32_t battleSeed(std::uint32_t seed, int battle) {
  // splitmix64 of the run's seed and the battle number.
  std::uint64_t z =
      (static_cast<std::uint64_t>(seed) << 32 | static_cast<std::uint32_t>(battle)) + 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  return static_cast<std::uint32_t>(z);
}

BattleOutcome runBattle(GameState& state, HeadlessMachine& machine, const std::vector<Robot>& robots,
                        const ArenaOptions& options, int battle) {
  return runSeededBattle(state, machine, robots, options, battle, battleSeed(options.seed, battle));
}

// Expects at most RosterSize robots, because the closing loops index the roster by each robot's
// position. The state may be left over from an earlier battle; the machine's output sink is
// cleared again at the end.
BattleOutcome runSeededBattle(GameState& state, HeadlessMachine& machine, const std::vector<Robot>& robots,
                              const ArenaOptions& options, int battle, std::uint32_t rngSeed) {
  BattleOutcome outcome;
  outcome.robots.resize(robots.size());

  // Every battle starts as the first battle after the robots were loaded.
  for (int slot = 0; slot < RosterSize; ++slot) {
    Robot& r = state.roster[static_cast<std::size_t>(slot)];
    if (static_cast<std::size_t>(slot) < robots.size()) {
      // A fresh copy wipes what the last battle did to the robot, and the slots beyond the list
      // are reset to an empty Robot.
      r = robots[static_cast<std::size_t>(slot)];
      r.inUse = 1;
    } else {
      r = Robot{};
    }
  }
  state.settings.maxBarriers = static_cast<std::uint8_t>(options.barriers);
  state.settings.traceOn = false;
  state.flags.battleRunning = true;
  // Seeded before the layout, so that any random numbers drawn there also follow from the battle's
  // seed.
  state.rng.seed(rngSeed);

  Game game{state, machine.io};
  layOutBattle(game);

  BattleLog log(state, battle, options.log, outcome);
  // The sink refers to the local log, so it has to be removed before this function returns.
  machine.console.setOutputSink([&log](std::string_view text) { log.printed(text); });

  beginTurns(state);
  statusPass(game);
  // Records robots already lost before the first turn; otherwise a later look would credit them
  // with a later turn.
  log.noteDeaths();

  runTurns(game, log, options.engine, options.maxTurns);
  // A battle still marked as running after runTurns counts as a draw.
  const bool winner = !state.flags.battleRunning;
  // With a winner the turn the counter stands on is left out: a counter of 58 is reported as 57
  // turns.
  outcome.turns = winner ? state.battle.turnCounter - 1 : state.battle.turnCounter;
  log.end(winner, outcome.turns);
  machine.console.setOutputSink({});

  int left = 0;
  for (std::size_t slot = 0; slot < robots.size(); ++slot) left += state.roster[slot].alive != 0 ? 1 : 0;
  for (std::size_t slot = 0; slot < robots.size(); ++slot) {
    const Robot& r = state.roster[slot];
    RobotOutcome& o = outcome.robots[slot];
    if (r.alive != 0) {
      o.turns = outcome.turns;
      o.won = winner;
      o.drew = !winner;
      // In a draw the survivors share the lowest place among them: with three left, each is placed
      // 3.
      o.placing = winner ? 1 : left;
    } else {
      // The turns of a fallen robot were already filled in by noteDeaths.
      o.placing = r.placing;
      // With none left, the robots that fell in the last turn share the draw.
      o.drew = !winner && left == 0 && log.deathTurn(static_cast<int>(slot)) == state.battle.turnCounter;
    }
  }
  outcome.log = std::move(log.text());
  return outcome;
}

ArenaResult runArena(const std::vector<Robot>& robots, const ArenaOptions& options, std::ostream* logOut,
                     const std::function<void(int)>& counted) {
  const int battles = std::max(options.battles, 0);
  // Never more threads than battles, and at least one. The inner max keeps the upper bound from
  // dropping below 1, which std::clamp does not allow; with 0 battles one thread starts and
  // returns at once.
  const int jobs = std::clamp(options.jobs, 1, std::max(battles, 1));

  // One place per battle, and an empty one means the battle is not finished. Both this list and
  // next are touched only under the mutex once the threads run.
  std::vector<std::optional<BattleOutcome>> outcomes(static_cast<std::size_t>(battles));
  std::mutex mutex;
  std::condition_variable ready;
  int next = 0;

  auto worker = [&]() {
    // Each thread has its own machine and state: nothing mutable is shared.
    auto state = std::make_unique<GameState>();
    auto machine = std::make_unique<HeadlessMachine>();
    for (;;) {
      int battle = 0;
      {
        std::lock_guard<std::mutex> lock(mutex);
        if (next >= battles) return;
        battle = next++;
      }
      // Runs without the lock, so battles really go on in parallel. The index counts from 0, the
      // battle number from 1.
      BattleOutcome outcome = runBattle(*state, *machine, robots, options, battle + 1);
      {
        std::lock_guard<std::mutex> lock(mutex);
        outcomes[static_cast<std::size_t>(battle)] = std::move(outcome);
      }
      ready.notify_all();
    }
  };

  std::vector<std::thread> threads;
  for (int j = 0; j < jobs; ++j) threads.emplace_back(worker);

  ArenaResult result;
  result.battles = battles;
  result.seed = options.seed;
  result.robots.resize(robots.size());
  std::vector<long long> placingSum(robots.size(), 0);
  std::vector<long long> turnsSum(robots.size(), 0);
  // Taken in battle order as they come in, so the log is written as a
  // sequential run writes it and no battle's log waits longer than needed.
  for (int battle = 0; battle < battles; ++battle) {
    BattleOutcome outcome;
    {
      std::unique_lock<std::mutex> lock(mutex);
      // Any finished battle wakes this wait, so the condition checks that the one next in order
      // has arrived. If it finished earlier, the wait returns at once.
      ready.wait(lock, [&] { return outcomes[static_cast<std::size_t>(battle)].has_value(); });
      outcome = std::move(*outcomes[static_cast<std::size_t>(battle)]);
      // Moving out of an optional leaves it holding an emptied value; the reset destroys that as
      // well.
      outcomes[static_cast<std::size_t>(battle)].reset();
    }
    if (logOut != nullptr) *logOut << outcome.log;
    result.summaries.push_back({outcome.hasWinner, outcome.winnerSlot, outcome.turns});
    for (std::size_t slot = 0; slot < robots.size(); ++slot) {
      const RobotOutcome& o = outcome.robots[slot];
      RobotTotals& t = result.robots[slot];
      t.wins += o.won ? 1 : 0;
      t.draws += o.drew ? 1 : 0;
      placingSum[slot] += o.placing;
      turnsSum[slot] += o.turns;
    }
    // Called on the thread that called runArena, with the lock released, and in rising order: 1, 2
    // and so on.
    if (counted) counted(battle + 1);
  }
  // A std::thread destroyed while still joinable ends the program, so every worker is joined
  // before the vector goes away.
  for (std::thread& t : threads) t.join();

  for (std::size_t slot = 0; slot < robots.size(); ++slot) {
    RobotTotals& t = result.robots[slot];
    t.name = robots[slot].name;
    // Without battles the averages keep their initial values, which avoids dividing by zero.
    if (battles > 0) {
      t.averagePlacing = static_cast<double>(placingSum[slot]) / battles;
      t.averageTurns = static_cast<double>(turnsSum[slot]) / battles;
    }
  }
  return result;
}

std::string formatTable(const ArenaResult& result) {
  std::string out;
  char line[160];
  std::snprintf(line, sizeof line, "%d battle%s, seed %u\n\n", result.battles, result.battles == 1 ? "" : "s",
                result.seed);
  out += line;
  std::snprintf(line, sizeof line, "%-4s %-8s %6s %6s %12s %12s\n", "Slot", "Robot", "Wins", "Draws", "Avg placing",
                "Avg turns");
  out += line;
  for (std::size_t i = 0; i < result.robots.size(); ++i) {
    const RobotTotals& t = result.robots[i];
    // The widths are minimums, the same as in the heading: a name longer than 8 characters is not
    // cut but pushes its row's other columns right.
    std::snprintf(line, sizeof line, "%-4zu %-8s %6d %6d %12.2f %12.1f\n", i + 1, t.name.c_str(), t.wins, t.draws,
                  t.averagePlacing, t.averageTurns);
    out += line;
  }
  return out;
}

std::string formatJson(const ArenaResult& result) {
  std::string out = "{\"battles\":";
  appendNumber(out, result.battles);
  out += ",\"seed\":";
  appendNumber(out, result.seed);
  out += ",\"robots\":[";
  char number[64];
  for (std::size_t i = 0; i < result.robots.size(); ++i) {
    const RobotTotals& t = result.robots[i];
    if (i != 0) out += ',';
    out += "{\"slot\":";
    appendNumber(out, static_cast<long long>(i + 1));
    out += ",\"name\":";
    // Goes through the escaping writer because a name may hold quotes or code page 437 characters.
    appendJsonString(out, t.name);
    out += ",\"wins\":";
    appendNumber(out, t.wins);
    out += ",\"draws\":";
    appendNumber(out, t.draws);
    // This format also carries the closing brace of the robot's object, opened with "slot" above.
    std::snprintf(number, sizeof number, ",\"averagePlacing\":%.4f,\"averageTurns\":%.4f}", t.averagePlacing,
                  t.averageTurns);
    out += number;
  }
  out += "]}\n";
  return out;
}

}  // namespace kelvors::arena
