// The robots' programs as the battle runs them: every line cut into tokens
// and looked up once when the battle starts, with the targets of its
// conditional jumps already found. Program text cannot change during a
// battle, so a line is never read twice.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/Robot.h"
#include "core/Tokens.h"

namespace kelvors {

// The commands of the robot language. An assignment is no command: it is
// told by its second token.
enum class Command : std::uint8_t {
  None,
  Beep,
  Clear,
  Move,
  Backup,
  Spill,
  Fire,
  Done,
  Return,
  Send,
  Turn,
  Goto,
  Print,
  Wait,
  SetAim,
  Gosub,
  If,
  Endif,
  Repeat,
  Until,
  Add,
  Subtract,
  Scan,
};

// The comparison of IF and UNTIL; any other third token makes it true.
enum class Relation : std::uint8_t { Always, NotEqual, Equal, Less, Greater };

// What an operand token stands for, as far as it can be known before the
// battle: a fixed number, a variable, or a reading taken when the line runs.
enum class OperandKind : std::uint8_t {
  Constant,   // a number, a constant keyword, an empty or meaningless token
  Variable,   // `value` is the variable, 0..26
  Neighbour,  // `value` is the eighth of a turn clockwise from the aim
  Count,      // how many neighbour cells hold the cell code `value`
  Random,
  GetAim,
  CreamSupply,
  RocketSupply,
  Alive,
  GetX,
  GetY,
  GetBuffer,
  GetKey,
};

struct DecodedOperand {
  OperandKind kind = OperandKind::Constant;
  std::int16_t value = 0;
};

// The third command group of a line: what it does once all operands are
// known.
enum class Effect : std::uint8_t { None, Assign, Add, Subtract, Scan };

inline constexpr std::uint8_t NoScanTokens = 0xFF;

// The shape of a line for a turn nobody watches line by line (the arena):
// what the line does, once the operands whose reading changes nothing and
// whose value nothing uses are left out. A line of no common shape runs
// whole, as every line does for a watcher of lines.
enum class LeanOp : std::uint8_t {
  Whole,
  Next,   // nothing but the line advance: to `go`
  Gosub,  // to a line known when decoding (`go`), this line stacked
  Return,
  Turn,    // `constant` (0..7) eighths clockwise
  TurnBy,  // by token 2's value
  Move,
  Opening,      // FIRE, BEEP, CLEAR or BACKUP, then to `go`
  IfAround,     // a neighbour cell (`arg` eighths from the aim) in range
  IfVariable,   // variable `arg` in range
  IfValue,      // token 2's value in range
  Assign,       // variable `arg` = token 3's value
  AddConstant,  // variable `arg` += `constant`, with 16-bit wrap
  AddValue,     // variable `arg` += token 3's value (negated for SUBTRACT)
  SubtractValue,
  Scan,
  IfCount,      // how many cells round hold token 2's code, in range
  AssignCount,  // variable `arg` = how many cells round hold token 3's code
  Spill,
  Value,       // SEND, PRINT, WAIT or SETAIM with token 2's value
  GotoValue,   // GOTO token 2's value; `arg` is the last line that runs
  GosubValue,  // GOSUB token 2's value; `arg` is the last line that runs
};

// One line, all the executor needs of it but its tokens, which are kept
// apart: a line is small enough to be copied into registers as it runs.
// A power of two in size, so that finding a line's decoding takes a shift.
struct alignas(32) DecodedLine {
  Command command = Command::None;
  Relation relation = Relation::Always;
  Effect effect = Effect::None;
  // The variable the effect writes; a line whose target token names no
  // variable has no effect.
  std::uint8_t target = 0;
  // Operands of tokens 2, 3 and 4.
  DecodedOperand value2;
  DecodedOperand value3;
  DecodedOperand value4;
  // SEND: the slots whose name in capitals is token 3, one bit per slot.
  std::uint8_t sendTo = 0;
  // A false IF or UNTIL: the line whose tokens the block scan leaves in
  // the token set (NoScanTokens when it stopped before reading any line).
  // Where it leaves the robot is in jumpAfter.
  std::uint8_t jumpTokens = NoScanTokens;
  // Neither IF nor UNTIL, tokens 4 and 3 are constants and the line has
  // no effect: its end needs no work.
  bool plainEnd = false;
  // Where the robot stands next, the line advance done: after the line
  // (unless it jumps), after a false IF or UNTIL, and when it stalls on
  // this line. Found with the robot's memory when the program is decoded.
  std::uint8_t after = 1;
  std::uint8_t jumpAfter = 1;
  std::uint8_t stay = 1;
  // The lean shape. A condition in range is `(value - low) & 0xFFFF <=
  // span`, turned round by `flip`: one test for all four relations.
  LeanOp op = LeanOp::Whole;
  std::uint8_t arg = 0;
  std::uint8_t go = 1;
  bool flip = false;
  std::int16_t constant = 0;
  std::uint16_t low = 0;
  std::uint16_t span = 0;
};
static_assert(sizeof(DecodedLine) == 32, "a line's decoding is found with a shift");

// Lines 0..100 of a program, and one empty line that stands for every line
// number past the program.
inline constexpr int DecodedLines = ProgramLines + 2;
inline constexpr int PastProgram = ProgramLines + 1;
// Every line number a robot can stand on: those past the program are the
// empty line, so that the turn looks a line up without a bounds test.
inline constexpr int LineNumbers = 256;

// What a slot's lines were decoded from: its program and memory, the names
// SEND looks for, and the empty token set the tokenizer starts from.
struct DecodedSource {
  bool valid = false;
  Program program{};
  std::int16_t maxMemory = 0;
  std::array<std::string, RosterSize> names{};
  TokenSet initialTokens;
};

// One slot's program as the battle runs it, all in one place: the turn
// walks the slots, and keeping a slot's lines, tokens and limits together
// keeps that walk to one pointer per slot.
struct DecodedSlot {
  // A slot's lines are decoded the first time it runs in a battle; every
  // battle start forgets them. A robot that fights again unchanged, as in
  // a series of battles, keeps the lines decoded from the same source.
  bool ready = false;
  // The highest line the robot runs, taken from its memory with the lines.
  std::int16_t lastLine = 0;
  std::array<DecodedLine, LineNumbers> lines{};
  // Each line's tokens as the tokenizer leaves them, the values all reset.
  std::array<TokenSet, DecodedLines> tokens{};
  DecodedSource source;
};

using DecodedPrograms = std::array<DecodedSlot, RosterSize>;

}  // namespace kelvors
