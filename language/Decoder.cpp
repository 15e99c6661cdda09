/*
 * Turns a robot's program into per-line records that the battle turn can run without reading text.
 * Each line is first tokenized and decoded by itself; a second pass then fills in where the robot
 * goes next, since a false IF or UNTIL depends on the commands of other lines. The result stays in
 * the slot with a copy of all it was built from, and while that copy still matches, decodeProgram
 * marks the old result ready again. The two scans must stop exactly where executeLine's block
 * walks stop.
 */
#include "language/Decoder.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "language/Executor.h"
#include "language/Operands.h"
#include "language/Tokenizer.h"

namespace kelvors {

namespace {

using Lines = std::array<DecodedLine, LineNumbers>;

// Where a block scan leaves the robot and which line's tokens it leaves behind. The two differ
// when the scan runs out: line is then 0, but tokens still names the last line read, or
// NoScanTokens if none was.
struct ScanEnd {
  std::uint8_t line = 0;
  std::uint8_t tokens = NoScanTokens;
};

// What the last step of a line does and to which variable, as executeLine
// decides it: the assignment test comes first, so "ADD = 5" sets A.
void decodeEffect(const TokenSet& t, DecodedLine& out) {
  const Token* named = nullptr;
  if (t.text[2] == "=") {
    out.effect = Effect::Assign;
    named = &t.text[1];
  } else if (out.command == Command::Add || out.command == Command::Subtract) {
    out.effect = out.command == Command::Add ? Effect::Add : Effect::Subtract;
    named = &t.text[2];
  } else if (out.command == Command::Scan) {
    out.effect = Effect::Scan;
    named = &t.text[4];
  }
  const std::optional<int> variable = named != nullptr ? variableIndex(named->view()) : std::nullopt;
  if (variable) {
    out.target = static_cast<std::uint8_t>(*variable);
  } else {
    // A token that names no variable drops the effect altogether, so the run never stores through
    // target 0 by mistake.
    out.effect = Effect::None;
    out.target = 0;
  }
}

void decodeLine(const GameState& state, std::string_view text, DecodedLine& out, TokenSet& t) {
  // sendTo and the jump fields are written only for some commands, so the reset keeps an earlier
  // program's values from lingering.
  out = DecodedLine{};
  tokenizeInto(t, state.initialTokens, text);
  out.command = commandOf(t.text[1].view());
  out.relation = relationOf(t.text[3].view());
  out.value2 = decodeOperand(t.text[2].view());
  out.value3 = decodeOperand(t.text[3].view());
  out.value4 = decodeOperand(t.text[4].view());
  if (out.command == Command::Send) out.sendTo = slotsNamed(state, t.text[3].view());
  decodeEffect(t, out);
  // Token 2 plays no part here because the run reads it before it looks at plainEnd.
  out.plainEnd = out.command != Command::If && out.command != Command::Until &&
                 out.value4.kind == OperandKind::Constant && out.value3.kind == OperandKind::Constant &&
                 out.effect == Effect::None;
}

// skipToEndif from line `start`, on the decoded lines: the same walk, with
// the same 8-bit line arithmetic, that stops where it stops.
ScanEnd endifScan(const Lines& lines, int start, int last) {
  ScanEnd end;
  auto line = static_cast<std::uint8_t>(start);
  int depth = 1;
  for (;;) {
    line = static_cast<std::uint8_t>(line + 1);
    if (line > last) return {0, end.tokens};
    end.tokens = line;
    const Command first = lines[line].command;
    if (first == Command::If) ++depth;
    if (first == Command::Endif) --depth;
    if (depth == 0) return {line, end.tokens};
  }
}

// backToRepeat from line `start` (0..100), on the decoded lines.
ScanEnd repeatScan(const Lines& lines, int start) {
  ScanEnd end;
  auto line = static_cast<std::uint8_t>(start);
  int depth = 1;
  for (;;) {
    if (line <= 1) return {0, end.tokens};
    line = static_cast<std::uint8_t>(line - 1);
    end.tokens = line;
    const Command first = lines[line].command;
    if (first == Command::Until) ++depth;
    if (first == Command::Repeat) --depth;
    if (depth == 0) return {line, end.tokens};
  }
}

bool sameTokens(const TokenSet& a, const TokenSet& b) {
  for (std::size_t i = 0; i < a.text.size(); ++i) {
    if (!(a.text[i] == b.text[i])) return false;
  }
  return a.value == b.value;
}

// Anything that decodeLine or the jump pass comes to depend on must be compared here too, or a
// stale decoding is reused. The names of all slots count because SEND's receivers are settled
// while decoding.
bool sameSource(const DecodedSource& source, const GameState& state, const Robot& robot) {
  if (!source.valid || source.maxMemory != robot.maxMemory || source.program != robot.program) return false;
  for (std::size_t slot = 0; slot < RosterSize; ++slot) {
    if (source.names[slot] != state.roster[slot].name) return false;
  }
  return sameTokens(source.initialTokens, state.initialTokens);
}

}  // namespace

void decodeProgram(GameState& state, int slot) {
  const auto index = static_cast<std::size_t>(slot);
  const Robot& robot = state.roster[index];
  DecodedSlot& decoded = state.decoded[index];
  Lines& lines = decoded.lines;
  auto& tokens = decoded.tokens;
  DecodedSource& source = decoded.source;
  // Set ahead of the early return, so that a reused decoding has it as well.
  decoded.lastLine = static_cast<std::int16_t>(lastRunLine(robot));
  if (sameSource(source, state, robot)) {
    decoded.ready = true;
    return;
  }

  // Most of a program's hundred lines are empty: they are decoded once.
  DecodedLine empty;
  TokenSet emptyTokens;
  decodeLine(state, std::string_view(), empty, emptyTokens);
  for (std::size_t n = 0; n <= ProgramLines; ++n) {
    const std::string& text = robot.program[n];
    if (text.empty()) {
      lines[n] = empty;
      tokens[n] = emptyTokens;
    } else {
      decodeLine(state, text, lines[n], tokens[n]);
    }
  }
  // Line numbers beyond the program get a record of their own, but they share the one token set at
  // PastProgram.
  std::fill(lines.begin() + PastProgram, lines.end(), empty);
  tokens[PastProgram] = emptyTokens;

  const int last = lastRunLine(robot);
  // Needs the commands of all lines in place, as the scans look both ahead and back.
  for (int n = 0; n < LineNumbers; ++n) {
    DecodedLine& line = lines[static_cast<std::size_t>(n)];
    const auto number = static_cast<std::uint8_t>(n);
    line.after = advancedLine(number, last);
    // A stalled robot's line is taken back one and advanced: it stays,
    // unless it stood past the lines that run.
    line.stay = advancedLine(static_cast<std::uint8_t>(number - 1), last);
    if (line.command != Command::If && line.command != Command::Until) continue;
    const ScanEnd end = line.command == Command::If ? endifScan(lines, n, last) : repeatScan(lines, n);
    line.jumpTokens = end.tokens;
    line.jumpAfter = advancedLine(end.line, last);
  }
  source.valid = true;
  source.program = robot.program;
  source.maxMemory = robot.maxMemory;
  for (std::size_t other = 0; other < RosterSize; ++other) source.names[other] = state.roster[other].name;
  source.initialTokens = state.initialTokens;
  decoded.ready = true;
}

// Only the ready mark goes; the source copy stays, so an unchanged program costs a comparison and
// no new decoding.
void forgetDecodedPrograms(GameState& state) {
  for (DecodedSlot& slot : state.decoded) slot.ready = false;
}

}  // namespace kelvors
