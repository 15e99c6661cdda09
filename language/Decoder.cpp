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

// Reading these changes the machine: they are read wherever the full line
// reads them, even when nothing uses the value.
bool changesOnReading(const DecodedOperand& operand) {
  return operand.kind == OperandKind::Random || operand.kind == OperandKind::GetBuffer ||
         operand.kind == OperandKind::GetKey;
}

// The relation with a constant right side as one range of 16-bit values.
void decodeRange(DecodedLine& line, std::int16_t right) {
  constexpr int Lowest = -32768;
  constexpr int Highest = 32767;
  int low = 0;
  int high = 0;
  line.flip = false;
  switch (line.relation) {
    case Relation::Equal:
    case Relation::NotEqual:
      low = high = right;
      line.flip = line.relation == Relation::NotEqual;
      break;
    case Relation::Less:
      low = Lowest;
      high = right - 1;
      break;
    case Relation::Greater:
      low = right + 1;
      high = Highest;
      break;
    case Relation::Always:
      low = Lowest;
      high = Highest;
      break;
  }
  if (high < low) {
    // Never in range: the whole range, turned round.
    low = Lowest;
    high = Highest;
    line.flip = true;
  }
  line.low = static_cast<std::uint16_t>(low);
  line.span = static_cast<std::uint16_t>(high - low);
}

// The last line that runs, as a line's byte keeps it: a memory below one
// runs no line past the first, as 0 does.
std::uint8_t lastInByte(int last) { return static_cast<std::uint8_t>(std::clamp(last, 0, ProgramLines)); }

// The lean shape of a line, once its advance and block scans are
// known; a line of no common shape keeps LeanOp::Whole.
void decodeLean(DecodedLine& line, int last) {
  line.op = LeanOp::Whole;
  line.go = line.after;
  const Command command = line.command;
  if (command == Command::If || command == Command::Until) {
    // Token 2 is read once either way; token 4 must be a constant.
    if (line.value4.kind != OperandKind::Constant) return;
    decodeRange(line, line.value4.value);
    if (line.value2.kind == OperandKind::Neighbour) {
      line.op = LeanOp::IfAround;
      line.arg = static_cast<std::uint8_t>(line.value2.value);
    } else if (line.value2.kind == OperandKind::Variable) {
      line.op = LeanOp::IfVariable;
      line.arg = static_cast<std::uint8_t>(line.value2.value);
    } else if (line.value2.kind == OperandKind::Count) {
      line.op = LeanOp::IfCount;
    } else {
      line.op = LeanOp::IfValue;
    }
    return;
  }
  // Token 4 is read before token 3, so it may not change anything that
  // token 3's reading sees.
  if (changesOnReading(line.value4)) return;
  if (line.effect != Effect::None) {
    const bool inert = command == Command::None || command == Command::Endif || command == Command::Repeat ||
                       command == Command::Add || command == Command::Subtract || command == Command::Scan;
    if (!inert || (changesOnReading(line.value2) && line.effect != Effect::Scan)) return;
    line.arg = line.target;
    switch (line.effect) {
      case Effect::Assign:
        line.op = line.value3.kind == OperandKind::Count ? LeanOp::AssignCount : LeanOp::Assign;
        break;
      case Effect::Add:
      case Effect::Subtract:
        if (line.value3.kind == OperandKind::Constant) {
          line.op = LeanOp::AddConstant;
          line.constant = line.effect == Effect::Add ? line.value3.value : wrap16(-line.value3.value);
        } else {
          line.op = line.effect == Effect::Add ? LeanOp::AddValue : LeanOp::SubtractValue;
        }
        break;
      case Effect::Scan:
        line.op = LeanOp::Scan;
        break;
      case Effect::None:
        break;
    }
    return;
  }
  if (changesOnReading(line.value3)) return;
  const bool constant2 = line.value2.kind == OperandKind::Constant;
  if (command == Command::Turn) {
    const auto amount = static_cast<std::int8_t>(static_cast<std::uint8_t>(line.value2.value & 0xFF));
    // From -8 on, the aim plus the amount and 8 is never negative, and the
    // turn is the amount's eighths clockwise, as a mask finds them.
    if (constant2 && amount >= -8) {
      line.op = LeanOp::Turn;
      line.constant = static_cast<std::int16_t>((amount + 8) & 7);
    } else {
      line.op = LeanOp::TurnBy;
    }
    return;
  }
  // Token 2 is read once in these, whatever it is.
  if (command == Command::Send || command == Command::Print || command == Command::Wait || command == Command::SetAim) {
    line.op = LeanOp::Value;
    return;
  }
  if ((command == Command::Goto || command == Command::Gosub) && !constant2) {
    line.op = command == Command::Goto ? LeanOp::GotoValue : LeanOp::GosubValue;
    line.arg = lastInByte(last);
    return;
  }
  if (changesOnReading(line.value2)) return;
  const std::int16_t target = line.value2.value;
  const bool inProgram = target >= 1 && target <= ProgramLines;
  switch (command) {
    case Command::None:
    case Command::Endif:
    case Command::Repeat:
      line.op = LeanOp::Next;
      break;
    case Command::Done:
      line.op = LeanOp::Next;
      line.go = advancedLine(0, last);
      break;
    case Command::Goto:
      if (!constant2) return;
      line.op = LeanOp::Next;
      if (inProgram) line.go = advancedLine(static_cast<std::uint8_t>(target - 1), last);
      break;
    case Command::Gosub:
      if (!constant2) return;
      line.op = inProgram ? LeanOp::Gosub : LeanOp::Next;
      if (inProgram) line.go = advancedLine(static_cast<std::uint8_t>(target - 1), last);
      break;
    case Command::Return:
      line.op = LeanOp::Return;
      line.arg = lastInByte(last);
      break;
    case Command::Move:
      line.op = LeanOp::Move;
      break;
    case Command::Spill:
      line.op = LeanOp::Spill;
      break;
    case Command::Beep:
    case Command::Clear:
    case Command::Backup:
    case Command::Fire:
      line.op = LeanOp::Opening;
      break;
    default:
      break;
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
  std::fill(lines.begin() + PastProgram, lines.end(), empty);
  tokens[PastProgram] = emptyTokens;

  const int last = lastRunLine(robot);
  for (int n = 0; n < LineNumbers; ++n) {
    DecodedLine& line = lines[static_cast<std::size_t>(n)];
    const auto number = static_cast<std::uint8_t>(n);
    line.after = advancedLine(number, last);
    // A stalled robot's line is taken back one and advanced: it stays,
    // unless it stood past the lines that run.
    line.stay = advancedLine(static_cast<std::uint8_t>(number - 1), last);
    if (line.command == Command::If || line.command == Command::Until) {
      const ScanEnd end = line.command == Command::If ? endifScan(lines, n, last) : repeatScan(lines, n);
      line.jumpTokens = end.tokens;
      line.jumpAfter = advancedLine(end.line, last);
    }
    // The numbers past the program all stand for the one empty line, which
    // only advances.
    if (n > PastProgram) {
      line.op = LeanOp::Next;
      line.go = line.after;
    } else {
      decodeLean(line, last);
    }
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
