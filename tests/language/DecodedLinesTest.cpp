// The decoded lines against the reference: random robots with random
// programs, well-formed and malformed, fight the same battle twice, once
// through the lines decoded at the battle's start and once by reading every
// token as the line runs, each on its own state and machine. After every
// line and every rocket flight both must agree on everything a program or
// a player can observe: the robots' records, the variables, the arena and
// its rockets, the token set, the random generator, and the drawing, sounds,
// waits, keyboard use and PRINT texts in the order they happened.
//
// KELVORS_DECODE_PROGRAMS=N runs N programs instead of the short default,
// KELVORS_DECODE_SEED=S starts from another seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "battle/Turn.h"
#include "tests/battle/BattleFixture.h"
#include "tests/support/TestMachine.h"

namespace kelvors::test {
namespace {

// ---------------------------------------------------------------------------
// Random programs

class ProgramMaker {
 public:
  explicit ProgramMaker(std::uint32_t seed) : rng_(seed) {}

  int below(int n) { return n <= 0 ? 0 : static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
  int between(int lo, int hi) { return lo + below(hi - lo + 1); }
  bool chance(int percent) { return below(100) < percent; }
  template <typename T, std::size_t N>
  const T& pick(const std::array<T, N>& items) {
    return items[static_cast<std::size_t>(below(static_cast<int>(N)))];
  }

  std::string number() {
    static constexpr std::array<std::string_view, 16> Odd{
        "0",          "-0",         "32767",       "32768",       "-32768",
        "-32769",     "65535",      "65536",       "65537",       "100000",
        "2147483647", "2147483648", "-2147483647", "99999999999", "0000000000000005",
        "-"};
    if (chance(25)) return std::string(pick(Odd));
    return std::to_string(between(-10, 120));
  }

  std::string variable() {
    static constexpr std::array<std::string_view, 10> Names{"A", "B", "C", "X", "Z", "@", "XRAY", "N5", "Q", "M"};
    return std::string(pick(Names));
  }

  std::string operand() {
    static constexpr std::array<std::string_view, 33> Keywords{
        "AHEAD",     "AHEADRIGHT", "RIGHT",       "BEHINDRIGHT",  "BEHIND",       "BEHINDLEFT",   "LEFT",
        "AHEADLEFT", "RANDOM",     "GETAIM",      "CREAMSUPPLY",  "ROCKETSUPPLY", "ALIVE",        "GETX",
        "GETY",      "GETBUFFER",  "KELVORCOUNT", "NOTHINGCOUNT", "CREAMCOUNT",   "BARRIERCOUNT", "GETKEY",
        "KELVOR",    "CREAM",      "BARRIER",     "NOTHING",      "NORTH",        "NORTHEAST",    "EAST",
        "SOUTHEAST", "SOUTH",      "SOUTHWEST",   "WEST",         "NORTHWEST"};
    static constexpr std::array<std::string_view, 10> Junk{"5X",       "-A",     ".",  "/",  "AHEADX",
                                                           "NORTHERN", "ALIVEX", "/5", "-.", "GETBUFFERS"};
    switch (below(4)) {
      case 0:
        return number();
      case 1:
        return variable();
      case 2:
        return std::string(pick(Keywords));
      default:
        return chance(50) ? std::string(pick(Junk)) : std::string(pick(Keywords));
    }
  }

  std::string relation() {
    static constexpr std::array<std::string_view, 9> Relations{"=", "<>", "<", ">", ">=", "<=", "==", "=<>", "><"};
    return std::string(pick(Relations));
  }

  std::string lineNumber(int programLength) {
    if (chance(20)) return number();
    return std::to_string(between(1, std::max(programLength, 1) + 2));
  }

  std::string command(int programLength, const std::vector<std::string>& names) {
    static constexpr std::array<std::string_view, 22> Commands{
        "BEEP",  "CLEAR", "MOVE",   "BACKUP", "SPILL", "FIRE",  "DONE",   "RETURN", "SEND", "TURN",     "GOTO",
        "PRINT", "WAIT",  "SETAIM", "GOSUB",  "IF",    "ENDIF", "REPEAT", "UNTIL",  "ADD",  "SUBTRACT", "SCAN"};
    std::string word(pick(Commands));
    // Beeps are long: keep them rare so that battles stay short.
    if (word == "BEEP" && chance(80)) word = "MOVE";
    if (word == "GOTO" || word == "GOSUB") return word + " " + lineNumber(programLength);
    if (word == "IF" || word == "UNTIL") return word + " " + operand() + " " + relation() + " " + operand();
    if (word == "SEND") return word + " " + operand() + " " + (chance(70) ? pickName(names) : operand());
    if (word == "TURN" || word == "SETAIM" || word == "PRINT") return word + " " + operand();
    if (word == "ADD" || word == "SUBTRACT") return word + " " + variable() + " " + operand();
    if (word == "SCAN") {
      return word + " " + (chance(70) ? std::to_string(between(-1, 16)) : operand()) + " " +
             (chance(70) ? std::to_string(between(-1, 14)) : operand()) + " " + (chance(85) ? variable() : operand());
    }
    return word;
  }

  std::string pickName(const std::vector<std::string>& names) {
    std::string name = names[static_cast<std::size_t>(below(static_cast<int>(names.size())))];
    for (char& c : name) {
      if (chance(40)) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name;
  }

  // Any word the language knows or might confuse, glued together past the
  // twenty characters a token keeps.
  std::string longWord() {
    static constexpr std::array<std::string_view, 9> Parts{"IF",    "ENDIF", "REPEAT",      "UNTIL", "GETBUFFER",
                                                           "AHEAD", "12345", "KELVORCOUNT", "X"};
    std::string word;
    while (static_cast<int>(word.size()) < between(18, 30)) word += pick(Parts);
    return word;
  }

  std::string tokenSoup(int programLength, const std::vector<std::string>& names) {
    static constexpr std::array<std::string_view, 8> Gaps{"", " ", "  ", "<", "=", ">", "<>", " < > "};
    std::string line;
    const int count = between(1, 9);
    for (int i = 0; i < count; ++i) {
      if (i > 0) line += pick(Gaps);
      switch (below(5)) {
        case 0:
          line += command(programLength, names);
          break;
        case 1:
          line += operand();
          break;
        case 2:
          line += relation();
          break;
        case 3:
          line += longWord();
          break;
        default:
          line += variable();
          break;
      }
    }
    return line;
  }

  std::string charSoup() {
    static constexpr std::string_view Chars = "IFENDUTLRPAX@-./0123456789 <=>+;(),!\"'*abcdefzq\xb3\xdb\t";
    std::string line;
    const int length = between(0, 40);
    for (int i = 0; i < length; ++i) line += Chars[static_cast<std::size_t>(below(static_cast<int>(Chars.size())))];
    return line;
  }

  std::string line(int programLength, const std::vector<std::string>& names) {
    std::string text;
    const int kind = below(100);
    if (kind < 38) {
      text = command(programLength, names);
    } else if (kind < 50) {
      text = variable() + (chance(80) ? " = " : "=") + operand();
    } else if (kind < 62) {
      static constexpr std::array<std::string_view, 6> Blocks{"IF", "ENDIF", "REPEAT", "UNTIL", "ENDIF", "REPEAT"};
      text = std::string(pick(Blocks));
      if (chance(30)) text += " " + operand() + " " + relation() + " " + operand();
    } else if (kind < 75) {
      text = tokenSoup(programLength, names);
    } else if (kind < 83) {
      text = charSoup();
    } else if (kind < 90) {
      text = longWord() + (chance(50) ? " " + operand() : std::string());
    } else {
      text = std::string(static_cast<std::size_t>(below(4)), ' ');
    }
    if (chance(25)) {
      for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (chance(15)) text = std::string(static_cast<std::size_t>(between(1, 5)), ' ') + text;
    // Full lines, and the cut a line gets at its fortieth character.
    if (chance(10)) text.resize(LineMax, chance(50) ? ' ' : 'X');
    if (text.size() > LineMax) text.resize(LineMax);
    return text;
  }

  std::int16_t part() {
    static constexpr std::array<std::int16_t, 7> Odd{-100, -1, 101, 150, 255, 1000, 32767};
    if (chance(6)) return pick(Odd);
    return static_cast<std::int16_t>(between(0, 100));
  }

  std::int16_t memory(int programLength) {
    static constexpr std::array<std::int16_t, 9> Odd{0, 1, -1, -32768, 99, 100, 101, 250, 32767};
    if (chance(25)) return pick(Odd);
    if (chance(50)) return static_cast<std::int16_t>(programLength);
    return static_cast<std::int16_t>(between(1, 100));
  }

  Robot robot(const std::vector<std::string>& names, const std::string& name) {
    Robot r;
    r.inUse = 1;
    r.name = name;
    r.armor = part();
    r.firepower = part();
    r.maxEnergy = chance(5) ? 0 : static_cast<std::int16_t>(between(1, 40));
    r.maxCream = part();
    r.maxRockets = part();
    r.rocketRange = part();
    const int length = chance(10) ? between(30, 100) : between(0, 20);
    r.maxMemory = memory(length);
    for (int n = 1; n <= length; ++n) r.program[static_cast<std::size_t>(n)] = line(length, names);
    // Line 0 is never written by the game, but a robot whose line wraps to 0
    // runs it.
    if (chance(5)) r.program[0] = line(length, names);
    return r;
  }

 private:
  std::mt19937 rng_;
};

// ---------------------------------------------------------------------------
// One battle, described fully before it is fought twice

struct Damage {
  int slot;
  int line;
  int returnDepth;
  std::array<std::uint8_t, ReturnStackSize + 1> returnStack;
  std::int16_t stallTurns;
};

struct Battle {
  std::uint32_t seed = 0;
  int barriers = 0;
  bool soundOn = false;
  std::array<Robot, RosterSize> roster{};
  std::vector<Damage> damage;  // records the battle starts with, as only a damaged file gives
  int turns = 0;
  std::vector<std::int16_t> keys;  // per turn: a key every robot gets as lastKey, or 0
  std::vector<bool> soundToggles;  // per turn
  std::vector<WinnerAnswer> answers;

  int programs() const {
    int n = 0;
    for (const Robot& r : roster) n += r.inUse;
    return n;
  }
};

Battle makeBattle(ProgramMaker& make, std::uint32_t seed) {
  Battle b;
  b.seed = seed;
  b.barriers = make.between(0, 40);
  b.soundOn = make.chance(50);
  static constexpr std::array<std::string_view, 6> Names{"Alpha", "BETA", "robo", "Robo", "Computer", "x_1"};
  std::vector<std::string> names;
  for (std::string_view n : Names) names.emplace_back(n);
  for (int slot = 0; slot < RosterSize; ++slot) {
    if (make.chance(25)) continue;
    b.roster[static_cast<std::size_t>(slot)] = make.robot(names, names[static_cast<std::size_t>(make.below(6))]);
  }
  for (int slot = 0; slot < RosterSize; ++slot) {
    if (b.roster[static_cast<std::size_t>(slot)].inUse == 0 || !make.chance(10)) continue;
    Damage d{slot, make.chance(50) ? make.between(0, 255) : 1, make.between(0, ReturnStackSize), {}, 0};
    for (auto& entry : d.returnStack) entry = static_cast<std::uint8_t>(make.chance(50) ? make.between(0, 255) : 1);
    d.stallTurns = static_cast<std::int16_t>(make.chance(30) ? make.between(1, 4) : 0);
    b.damage.push_back(d);
  }
  b.turns = make.between(1, 120);
  for (int t = 0; t < b.turns; ++t) {
    static constexpr std::array<std::int16_t, 6> Keys{97, 27, -72, -59, 13, 43};
    b.keys.push_back(make.chance(10) ? make.pick(Keys) : 0);
    b.soundToggles.push_back(make.chance(3));
  }
  for (int i = 0; i < 2; ++i) {
    static constexpr std::array<WinnerAnswer, 3> Answers{WinnerAnswer::Continue, WinnerAnswer::EndAfterTurn,
                                                         WinnerAnswer::EndNow};
    b.answers.push_back(make.pick(Answers));
  }
  return b;
}

std::string describe(const Battle& b) {
  std::ostringstream out;
  out << "battle seed " << b.seed << ", barriers " << b.barriers << ", sound " << b.soundOn << ", turns " << b.turns
      << "\n";
  for (int slot = 0; slot < RosterSize; ++slot) {
    const Robot& r = b.roster[static_cast<std::size_t>(slot)];
    if (r.inUse == 0) continue;
    out << "slot " << slot + 1 << " \"" << r.name << "\" memory " << r.maxMemory << "\n";
    for (int n = 0; n <= ProgramLines; ++n) {
      if (!r.program[static_cast<std::size_t>(n)].empty())
        out << "  " << n << ": " << r.program[static_cast<std::size_t>(n)] << "\n";
    }
  }
  for (const Damage& d : b.damage)
    out << "slot " << d.slot + 1 << " starts on line " << d.line << ", stall " << d.stallTurns << "\n";
  return out.str();
}

// ---------------------------------------------------------------------------
// What is compared

struct RobotView {
  std::array<std::uint8_t, 8> bytes;  // inUse alive x y aim line placing returnDepth
  std::array<std::uint8_t, ReturnStackSize + 1> returnStack;
  std::array<std::int16_t, 14> numbers;
  bool operator==(const RobotView&) const = default;
};

struct View {
  std::array<RobotView, RosterSize> robots;
  RobotVariables variables;
  std::array<std::array<std::uint8_t, ArenaHeight>, ArenaWidth> cells;
  std::array<std::array<int, 6>, RocketSlots> rockets;
  std::array<int, 2> counts;  // aliveCount, rocketsInFlight
  std::array<std::array<char, TokenMax + 1>, 6> tokens;
  std::array<std::int16_t, 6> values;
  std::uint32_t rng;
  std::array<std::uint32_t, 5> battle;  // turnCounter winnerCheck winnerSlot battleRunning soundOn
  std::array<std::size_t, 2> output;    // log entries, printed characters
  bool operator==(const View&) const = default;
};

// The first part of two views that differs, by name.
std::string firstDifference(const View& a, const View& b) {
  for (int slot = 0; slot < RosterSize; ++slot) {
    if (!(a.robots[static_cast<std::size_t>(slot)] == b.robots[static_cast<std::size_t>(slot)])) {
      return "robot record of slot " + std::to_string(slot + 1);
    }
  }
  if (a.variables != b.variables) return "variables";
  if (a.cells != b.cells) return "arena cells";
  if (a.rockets != b.rockets) return "rockets";
  if (a.counts != b.counts) return "alive or rocket count";
  if (a.tokens != b.tokens) return "token texts";
  if (a.values != b.values) return "operand values";
  if (a.rng != b.rng) return "random generator";
  if (a.battle != b.battle) return "battle state";
  if (a.output != b.output) return "drawing, sounds, waits, keys or printed text";
  return "nothing";
}

// A game state with a machine that records everything it is asked to do.
struct Side {
  Side() {
    console.setOutputSink([this](std::string_view text) { printed += text; });
    // Keyboard use goes into the log; a key is held down, so WAIT never
    // waits, and it reads as no key.
    keyboard.logTo(log);
    keyboard.holdDown(0);
  }

  View view() const {
    View v{};
    for (int slot = 0; slot < RosterSize; ++slot) {
      const Robot& r = state.roster[static_cast<std::size_t>(slot)];
      RobotView& rv = v.robots[static_cast<std::size_t>(slot)];
      rv.bytes = {r.inUse, r.alive, r.x, r.y, r.aim, r.line, r.placing, r.returnDepth};
      rv.returnStack = r.returnStack;
      rv.numbers = {r.firepower, r.credits,    r.armor,      r.maxEnergy,   r.maxMemory, r.creamSupply, r.rocketSupply,
                    r.maxCream,  r.maxRockets, r.stallTurns, r.rocketRange, r.energy,    r.winnings,    r.lastKey};
    }
    v.variables = state.variables;
    v.cells = state.arena.cells;
    for (int i = 0; i < RocketSlots; ++i) {
      const Rocket& r = state.arena.rockets[static_cast<std::size_t>(i)];
      v.rockets[static_cast<std::size_t>(i)] = {r.active, r.x, r.y, r.direction, r.rangeLeft, r.power};
    }
    v.counts = {state.arena.aliveCount, state.arena.rocketsInFlight};
    for (int t = 0; t < 6; ++t) {
      const Token& token = state.tokens.text[static_cast<std::size_t>(t)];
      auto& text = v.tokens[static_cast<std::size_t>(t)];
      text[0] = static_cast<char>(token.size);
      for (std::size_t i = 0; i < token.size; ++i) text[i + 1] = token.chars[i];
    }
    v.values = state.tokens.value;
    v.rng = state.rng.state();
    v.battle = {state.battle.turnCounter, state.battle.winnerCheck, state.battle.winnerSlot,
                state.flags.battleRunning ? 1u : 0u, state.settings.soundOn ? 1u : 0u};
    v.output = {log.size(), printed.size()};
    return v;
  }

  GameState state;
  Log log;
  std::string printed;
  RecordingGraphics graphics{log, state.images};
  RecordingSpeaker speaker{log};
  RecordingClock clock{log};
  testing::TestMachine machine{{.graphics = &graphics, .speaker = &speaker, .clock = &clock}};
  TextConsole& console = machine.console;
  testing::ScriptedKeyboard& keyboard = machine.keyboard;
  Platform& io = machine.io;
  Game game{state, io};
};

// Where in the battle a view was taken.
struct Moment {
  std::uint32_t turn;
  int slot;  // -1 after the rockets
  int line;
};

// The machine log without the speaker's silences, which a turn watched
// only for its outcome leaves out.
Log withoutSilences(const Log& log) {
  Log kept;
  for (const std::string& entry : log) {
    if (entry != "silence") kept.push_back(entry);
  }
  return kept;
}

// What a turn watched only for its outcome keeps: no token set, and the
// log without the silences (counted in `silences`).
View outcomeOf(View view, std::size_t silences) {
  view.tokens = {};
  view.values = {};
  view.output[0] -= silences;
  return view;
}

// The reference records a view after every line and every flight; the
// decoded side compares with them as it goes and stops at the first
// difference. A decoded side that does not follow lines, as the arena runs
// without a log, is compared after every flight only; one that watches
// only the outcome, as the arena does, without its token set and silences.
class Witness final : public TurnListener {
 public:
  struct Seen {
    Moment moment;
    View view;
    std::size_t silences;  // in the log so far
  };

  Witness(Side& side, const Battle& battle, std::vector<Seen>* record, const std::vector<Seen>* expected,
          Watching watching = Watching::Lines)
      : TurnListener(watching), side_(side), battle_(battle), record_(record), expected_(expected) {}

  WinnerAnswer winnerFound(int) override {
    const std::size_t i = winners_++;
    return i < battle_.answers.size() ? battle_.answers[i] : WinnerAnswer::Continue;
  }
  void afterLine(int slot, int line, bool) override { see({side_.state.battle.turnCounter, slot, line}); }
  void afterRockets() override {
    flights.push_back({side_.state.battle.turnCounter, side_.state.arena.aliveCount});
    see({side_.state.battle.turnCounter, -1, 0});
  }

  // Whether every view recorded was compared. A listener watching only
  // the outcome is told of the rockets only in turns in which a robot died,
  // so it compares those views, and the end of the battle is compared apart.
  bool sawAll() const {
    if (watching() == Watching::Outcome) return true;
    std::size_t i = next_;
    if (!followsLines()) {
      while (i < expected_->size() && (*expected_)[i].moment.slot >= 0) ++i;
    }
    return i == expected_->size();
  }
  std::size_t lines = 0;
  std::string failure;
  // The turn and the robots left at every flight it was told of.
  std::vector<std::pair<std::uint32_t, int>> flights;

 private:
  void see(const Moment& moment) {
    if (moment.slot >= 0) ++lines;
    for (; logSeen_ < side_.log.size(); ++logSeen_) {
      if (side_.log[logSeen_] == "silence") ++silences_;
    }
    const View now = side_.view();
    if (record_ != nullptr) {
      record_->push_back({moment, now, silences_});
      return;
    }
    if (!failure.empty()) return;
    if (!followsLines()) {
      while (next_ < expected_->size() && (*expected_)[next_].moment.slot >= 0) ++next_;
    }
    if (watching() == Watching::Outcome) {
      while (next_ < expected_->size() &&
             ((*expected_)[next_].moment.slot >= 0 || (*expected_)[next_].moment.turn < moment.turn)) {
        ++next_;
      }
    }
    if (next_ >= expected_->size()) {
      failure = "the decoded lines ran on past the reference";
    } else if (watching() == Watching::Outcome) {
      const Seen& expected = (*expected_)[next_];
      const View want = outcomeOf(expected.view, expected.silences);
      const View got = outcomeOf(now, silences_);
      if (!(got == want)) failure = firstDifference(want, got) + " differs";
    } else if (!(now == (*expected_)[next_].view)) {
      failure = firstDifference((*expected_)[next_].view, now) + " differs";
    }
    ++next_;
    if (!failure.empty()) {
      failure += " in turn " + std::to_string(moment.turn) +
                 (moment.slot >= 0
                      ? ", after slot " + std::to_string(moment.slot + 1) + "'s line " + std::to_string(moment.line)
                      : ", after the rockets");
    }
  }

  Side& side_;
  const Battle& battle_;
  std::vector<Seen>* record_;
  const std::vector<Seen>* expected_;
  std::size_t winners_ = 0;
  std::size_t next_ = 0;
  std::size_t logSeen_ = 0;
  std::size_t silences_ = 0;
};

// Sets the battle up on one side and fights it with one engine.
void fight(Side& side, const Battle& b, LineEngine engine, Witness& witness) {
  GameState& s = side.state;
  s.roster = b.roster;
  s.settings.soundOn = b.soundOn;
  s.settings.maxBarriers = static_cast<std::uint8_t>(b.barriers);
  s.rng.seed(b.seed);
  layOutBattle(side.game);
  for (const Damage& d : b.damage) {
    Robot& r = s.roster[static_cast<std::size_t>(d.slot)];
    r.line = static_cast<std::uint8_t>(d.line);
    r.returnDepth = static_cast<std::uint8_t>(d.returnDepth);
    r.returnStack = d.returnStack;
    r.stallTurns = d.stallTurns;
  }
  statusPass(side.game);
  beginTurns(s);
  s.flags.battleRunning = true;
  for (int turn = 0; turn < b.turns && s.flags.battleRunning; ++turn) {
    runTurn(side.game, witness, engine);
    // What the battle loop's keyboard step and the player's Alt-S would do.
    if (const std::int16_t key = b.keys[static_cast<std::size_t>(turn)]; key != 0) {
      for (Robot& r : s.roster) r.lastKey = key;
    }
    if (b.soundToggles[static_cast<std::size_t>(turn)]) s.settings.soundOn = !s.settings.soundOn;
  }
}

// The same battle fought in one call, as the arena fights it: no keys and
// no sound switched between turns, `b.turns` the turn limit. Gives the
// robots alive at the first turn.
int fightWhole(Side& side, const Battle& b, LineEngine engine, Witness& witness) {
  GameState& s = side.state;
  s.roster = b.roster;
  s.settings.soundOn = b.soundOn;
  s.settings.maxBarriers = static_cast<std::uint8_t>(b.barriers);
  s.rng.seed(b.seed);
  layOutBattle(side.game);
  for (const Damage& d : b.damage) {
    Robot& r = s.roster[static_cast<std::size_t>(d.slot)];
    r.line = static_cast<std::uint8_t>(d.line);
    r.returnDepth = static_cast<std::uint8_t>(d.returnDepth);
    r.returnStack = d.returnStack;
    r.stallTurns = d.stallTurns;
  }
  statusPass(side.game);
  beginTurns(s);
  s.flags.battleRunning = true;
  const int alive = s.arena.aliveCount;
  runTurns(side.game, witness, engine, static_cast<std::uint32_t>(b.turns));
  return alive;
}

int fromEnvironment(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

// The second battle of a round: a new one, or the same robots again, as
// they are or with one thing changed that their decoded lines depend on.
Battle nextBattle(ProgramMaker& make, const Battle& first, std::uint32_t seed) {
  if (make.chance(50)) return makeBattle(make, seed);
  Battle again = first;
  again.seed = seed;
  std::vector<int> used;
  for (int slot = 0; slot < RosterSize; ++slot) {
    if (again.roster[static_cast<std::size_t>(slot)].inUse != 0) used.push_back(slot);
  }
  if (used.empty()) return again;
  Robot& r =
      again.roster[static_cast<std::size_t>(used[static_cast<std::size_t>(make.below(static_cast<int>(used.size())))])];
  switch (make.below(4)) {
    case 0:
      break;  // unchanged
    case 1:
      r.program[static_cast<std::size_t>(make.between(1, 20))] = make.line(20, {"Alpha", "robo"});
      break;
    case 2:
      r.name = make.chance(50) ? "Alpha" : "Other";
      break;
    default:
      r.maxMemory = make.memory(20);
      break;
  }
  return again;
}

// Each round fights two battles on the same pair of states, so that the
// second battle shows the programs are decoded afresh at each start, or
// kept when nothing they depend on changed.
TEST(DecodedLines, MatchTheReferenceLineByLineOnRandomPrograms) {
  const int wanted = fromEnvironment("KELVORS_DECODE_PROGRAMS", 400);
  const auto firstSeed = static_cast<std::uint32_t>(fromEnvironment("KELVORS_DECODE_SEED", 1));
  int programs = 0;
  std::size_t lines = 0;
  for (std::uint32_t round = firstSeed; programs < wanted; ++round) {
    ProgramMaker make(round);
    Side reference;
    Side decoded;
    // The decoded side watches every line (the game's trace, the arena's
    // log), only the turns, or only the outcome (the arena).
    const Watching watching = round % 3 == 0 ? Watching::Turns : round % 3 == 1 ? Watching::Lines : Watching::Outcome;
    Battle battle = makeBattle(make, round * 2);
    for (int battleNumber = 0; battleNumber < 2; ++battleNumber) {
      if (battleNumber == 1) battle = nextBattle(make, battle, round * 2 + 1);
      std::vector<Witness::Seen> views;
      Witness recorder(reference, battle, &views, nullptr);
      fight(reference, battle, LineEngine::Reference, recorder);
      Witness checker(decoded, battle, nullptr, &views, watching);
      fight(decoded, battle, LineEngine::Decoded, checker);
      if (checker.failure.empty() && !checker.sawAll()) checker.failure = "the decoded lines stopped early";
      if (checker.failure.empty() && watching == Watching::Outcome) {
        auto silences = [](const Log& log) {
          return static_cast<std::size_t>(std::count(log.begin(), log.end(), std::string("silence")));
        };
        const View want = outcomeOf(reference.view(), silences(reference.log));
        const View got = outcomeOf(decoded.view(), silences(decoded.log));
        if (!(got == want)) checker.failure = firstDifference(want, got) + " differs at the end";
      }
      const bool sameLogs = watching == Watching::Outcome
                                ? withoutSilences(reference.log) == withoutSilences(decoded.log)
                                : reference.log == decoded.log;
      if (checker.failure.empty() && !sameLogs) checker.failure = "the machines' logs differ";
      if (checker.failure.empty() && reference.printed != decoded.printed) checker.failure = "printed texts differ";
      ASSERT_TRUE(checker.failure.empty())
          << checker.failure << " (round " << round << ", battle " << battleNumber + 1 << ")\n"
          << describe(battle);
      programs += battle.programs();
      lines += recorder.lines;
    }
  }
  std::cout << "[          ] " << programs << " programs, " << lines << " robot lines compared\n";
}

// The arena's whole battles, watched for the outcome only, against the
// reference's: the robots after every turn in which one died and at the
// end, and what the machine drew and printed.
TEST(DecodedLines, MatchTheReferenceInWholeBattlesWatchedForTheOutcome) {
  const int wanted = fromEnvironment("KELVORS_DECODE_PROGRAMS", 400);
  const auto firstSeed = static_cast<std::uint32_t>(fromEnvironment("KELVORS_DECODE_SEED", 1));
  int programs = 0;
  for (std::uint32_t round = firstSeed; programs < wanted; ++round) {
    ProgramMaker make(round + 100000);
    Side reference;
    Side decoded;
    Battle battle = makeBattle(make, round * 2);
    battle.turns = make.between(1, 600);
    battle.keys.assign(static_cast<std::size_t>(battle.turns), 0);
    battle.soundToggles.assign(static_cast<std::size_t>(battle.turns), false);
    std::vector<Witness::Seen> views;
    Witness recorder(reference, battle, &views, nullptr);
    int alive = fightWhole(reference, battle, LineEngine::Reference, recorder);
    Witness checker(decoded, battle, nullptr, &views, Watching::Outcome);
    fightWhole(decoded, battle, LineEngine::Decoded, checker);
    // Told of the rockets in exactly the turns in which robots died.
    std::vector<std::pair<std::uint32_t, int>> deaths;
    for (const auto& flight : recorder.flights) {
      if (flight.second != alive) deaths.push_back(flight);
      alive = flight.second;
    }
    if (checker.failure.empty() && checker.flights != deaths) checker.failure = "the turns with deaths differ";
    auto silences = [](const Log& log) {
      return static_cast<std::size_t>(std::count(log.begin(), log.end(), std::string("silence")));
    };
    if (checker.failure.empty()) {
      const View want = outcomeOf(reference.view(), silences(reference.log));
      const View got = outcomeOf(decoded.view(), silences(decoded.log));
      if (!(got == want)) checker.failure = firstDifference(want, got) + " differs at the end";
    }
    if (checker.failure.empty() && withoutSilences(reference.log) != withoutSilences(decoded.log))
      checker.failure = "the machines' logs differ";
    if (checker.failure.empty() && reference.printed != decoded.printed) checker.failure = "printed texts differ";
    ASSERT_TRUE(checker.failure.empty()) << checker.failure << " (round " << round << ")\n" << describe(battle);
    programs += battle.programs();
  }
}

}  // namespace
}  // namespace kelvors::test
