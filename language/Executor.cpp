#include "language/Executor.h"

#include <array>
#include <charconv>
#include <cstring>
#include <optional>
#include <string_view>

#include "battle/Actions.h"
#include "battle/ArenaSetup.h"
#include "language/Commands.h"
#include "language/DecodedRun.h"
#include "language/Operands.h"
#include "language/Tokenizer.h"
#include "language/WordTable.h"
#include "platform/Platform.h"
#include "textui/KeyHelpers.h"

namespace kelvors {

namespace {

// The command table looked up in one step: every robot line starts here.
constexpr std::array<Word<Command>, Commands.size()> commandWords() {
  // Filled from Commands, so a command added there is found here with no second list to keep in
  // step.
  std::array<Word<Command>, Commands.size()> words{};
  for (std::size_t i = 0; i < Commands.size(); ++i) words[i] = {Commands[i].word, Commands[i].command};
  return words;
}

constexpr WordTable<Command, Commands.size(), 64> CommandWords{commandWords()};

// Only `name` is folded, and only a to z; `capitals` must come in capitals already. "Rex" matches
// "REX" but not "Rex".
bool sameNameInCapitals(std::string_view name, std::string_view capitals) {
  if (name.size() != capitals.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != capitals[i]) return false;
  }
  return true;
}

void beep(Game& g) {
  // The delay runs with sound off too, so BEEP holds up the battle for the same fifty steps. The
  // random number is drawn only with sound on.
  for (int c = 1; c <= 50; ++c) {
    if (g.state.settings.soundOn) g.io.speaker.sound(700 + g.state.rng.random(2 * c + 100));
    g.io.clock.delay(1);
  }
}

// " NAME:-3," with no line break, as the battle's text window shows it.
void print(Game& g, const Token& token, std::int16_t value) {
  // Room for the blank, the longest token, the colon, six characters for "-32768" and the comma.
  // This relies on token.size staying within TokenMax.
  std::array<char, 1 + TokenMax + 1 + 6 + 1> buffer{};
  std::size_t n = 0;
  buffer[n++] = ' ';
  std::memcpy(buffer.data() + n, token.chars.data(), token.size);
  n += token.size;
  buffer[n++] = ':';
  const auto result = std::to_chars(buffer.data() + n, buffer.data() + buffer.size(), static_cast<int>(value));
  n = static_cast<std::size_t>(result.ptr - buffer.data());
  buffer[n++] = ',';
  g.io.console.write(std::string_view(buffer.data(), n));
}

// Points into the robot's own variables, or is nullptr when the token names none; callers then
// skip the store.
std::int16_t* variableOf(GameState& s, int slot, const Token& token) {
  const std::optional<int> index = variableIndex(token.view());
  if (!index) return nullptr;
  return &s.variables[static_cast<std::size_t>(slot)][static_cast<std::size_t>(*index)];
}

}  // namespace

// Kept out of line: most lines need neither, and the turn's own work stays
// lean. The decoded lines change the line number themselves and never come
// here for DONE, RETURN, GOTO or GOSUB; the reference does.
bool runOpeningCommand(Game& g, int slot, Command command) {
  GameState& s = g.state;
  Robot& robot = s.roster[static_cast<std::size_t>(slot)];
  switch (command) {
    case Command::Beep:
      beep(g);
      break;
    case Command::Clear:
      s.variables[static_cast<std::size_t>(slot)].fill(0);
      break;
    case Command::Move:
      stepRobot(g, slot, 0);
      break;
    case Command::Backup:
      stepRobot(g, slot, 4);
      break;
    case Command::Spill:
      spillCream(g, slot);
      break;
    case Command::Fire:
      if (robot.rocketSupply < 1) return false;
      robot.rocketSupply = static_cast<std::int16_t>(robot.rocketSupply - 1);
      launchRocket(g, slot);
      moveRockets(g);
      // An older rocket may have destroyed the firer in that flight, and
      // its cell is empty now: drawing it again would leave a ghost there.
      if (robot.alive != 0) drawRobot(g, slot, PutMode::Copy);
      break;
    case Command::Done:
      robot.line = 0;
      break;
    case Command::Return:
      returnFromSubroutine(robot, robot.line);
      break;
    default:
      break;
  }
  return true;
}

void runValueCommand(Game& g, int slot, Command command, std::int16_t value2, const Token& printed,
                     std::uint8_t sendTo) {
  GameState& s = g.state;
  Robot& robot = s.roster[static_cast<std::size_t>(slot)];
  switch (command) {
    case Command::Send:
      // Bit n stands for slot n: a `sendTo` of 5 reaches slots 0 and 2. The sender is not left
      // out, so a robot can send to itself.
      for (int other = 0; other < RosterSize; ++other) {
        if ((sendTo >> other & 1) != 0) s.variables[static_cast<std::size_t>(other)][0] = value2;
      }
      break;
    case Command::Turn:
      turnBy(g, slot, value2);
      break;
    case Command::Goto:
      jumpTo(robot.line, value2);
      break;
    case Command::Print:
      print(g, printed, value2);
      break;
    case Command::Wait:
      waitKey(g.io);
      break;
    case Command::SetAim:
      // A value outside 0 to 7 keeps the old aim, yet the robot is drawn again either way.
      if (value2 >= 0 && value2 <= 7) robot.aim = static_cast<std::uint8_t>(value2);
      drawRobot(g, slot, PutMode::Copy);
      break;
    case Command::Gosub:
      callSubroutine(robot, robot.line, value2);
      break;
    default:
      break;
  }
}

// A word not in the table is no error: it gives None, as the X of "X = 5" does, and the line still
// reads its operands.
Command commandOf(std::string_view word) { return CommandWords.find(word).value_or(Command::None); }

Relation relationOf(std::string_view token) {
  if (token == "<>") return Relation::NotEqual;
  if (token == "=") return Relation::Equal;
  if (token == "<") return Relation::Less;
  if (token == ">") return Relation::Greater;
  // Any other token counts as a condition that holds, so an IF with ">=" runs its block whatever
  // the values are.
  return Relation::Always;
}

// Robots that share a name all get their bit set.
std::uint8_t slotsNamed(const GameState& state, std::string_view capitals) {
  std::uint8_t slots = 0;
  for (int slot = 0; slot < RosterSize; ++slot) {
    if (sameNameInCapitals(state.roster[static_cast<std::size_t>(slot)].name, capitals)) slots |= 1u << slot;
  }
  return slots;
}

void skipToEndif(Game& g, int slot) {
  Robot& robot = g.state.roster[static_cast<std::size_t>(slot)];
  const int last = lastRunLine(robot);
  int depth = 1;
  for (;;) {
    robot.line = static_cast<std::uint8_t>(robot.line + 1);
    // Running out of lines sends the robot back to the start of its program. The test comes before
    // the read, so state.tokens keeps the last line that was really read.
    if (robot.line > last) {
      robot.line = 0;
      return;
    }
    tokenizeLine(g.state, robot.program[robot.line]);
    const Token& first = g.state.tokens.text[1];
    if (first == "IF") ++depth;
    if (first == "ENDIF") --depth;
    if (depth == 0) return;
  }
}

void backToRepeat(Game& g, int slot) {
  Robot& robot = g.state.roster[static_cast<std::size_t>(slot)];
  int depth = 1;
  for (;;) {
    if (robot.line <= 1) {
      robot.line = 0;
      return;
    }
    robot.line = static_cast<std::uint8_t>(robot.line - 1);
    // A line number past the program (only a damaged record has one) has
    // no text to look at.
    if (robot.line <= ProgramLines) tokenizeLine(g.state, robot.program[robot.line]);
    const Token& first = g.state.tokens.text[1];
    if (first == "UNTIL") ++depth;
    if (first == "REPEAT") --depth;
    if (depth == 0) return;
  }
}

// The caller must have put the tokens of the robot's line into state.tokens beforehand and must
// advance robot.line afterwards.
void executeLine(Game& g, int slot) {
  GameState& s = g.state;
  Robot& robot = s.roster[static_cast<std::size_t>(slot)];
  TokenSet& t = s.tokens;

  if (robot.stallTurns > 0) {
    robot.stallTurns = static_cast<std::int16_t>(robot.stallTurns - 1);
    // Taken back one so that the caller's advance lands on the same line: 5 becomes 4, then 5
    // again.
    robot.line = static_cast<std::uint8_t>(robot.line - 1);
    return;
  }

  const Command command = commandOf(t.text[1].view());

  // Runs before any operand is read, so operands see its results, and the line does not stop here:
  // "CLEAR = 5" zeroes the variables and then sets C to 5.
  if (!runOpeningCommand(g, slot, command)) return;

  // The copy in t.value[] is what the language keeps for the line; locals
  // are used because block matching may replace the token set.
  const std::int16_t value2 = operandValue(g, t.text[2].view(), slot);
  t.value[2] = value2;

  runValueCommand(g, slot, command, value2, t.text[2], command == Command::Send ? slotsNamed(s, t.text[3].view()) : 0);

  // Token 4 is read before token 3, the same order as in the decoded run; change both together or
  // the two may part ways.
  const std::int16_t value4 = operandValue(g, t.text[4].view(), slot);
  t.value[4] = value4;

  if (command == Command::If || command == Command::Until) {
    if (!holds(relationOf(t.text[3].view()), value2, value4)) {
      if (command == Command::If) {
        skipToEndif(g, slot);
      } else {
        backToRepeat(g, slot);
      }
    }
    // Token 3 is the relation here, so it is never evaluated and t.value[3] is not written.
    return;
  }

  const std::int16_t value3 = operandValue(g, t.text[3].view(), slot);
  t.value[3] = value3;

  if (t.text[2] == "=") {
    if (std::int16_t* target = variableOf(s, slot, t.text[1])) *target = value3;
    // Leaves even when token 1 names no variable, so ADD, SUBTRACT and SCAN never act on a line
    // whose token 2 is "=".
    return;
  }
  switch (command) {
    case Command::Add:
      // The sum is formed as an int, and wrap16 brings it back to the variable's 16 bits.
      if (std::int16_t* target = variableOf(s, slot, t.text[2])) *target = wrap16(*target + value3);
      break;
    case Command::Subtract:
      if (std::int16_t* target = variableOf(s, slot, t.text[2])) *target = wrap16(*target - value3);
      break;
    case Command::Scan:
      // A cell outside the arena leaves the variable as it was: with columns 0 to 15, "SCAN 16 0
      // A" does not touch A.
      if (std::int16_t* target = variableOf(s, slot, t.text[4])) scanInto(s, *target, value2, value3);
      break;
    default:
      break;
  }
}

}  // namespace kelvors
