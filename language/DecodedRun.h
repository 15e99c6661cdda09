// A robot's decoded line as the battle turn runs it. This is the inner loop
// of every battle, so it is inline and in one piece: the robot's line
// number stays in a register from the line's start to its advance, and only
// the commands that act on the arena or the machine leave it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "battle/Actions.h"
#include "core/DecodedProgram.h"
#include "core/GameState.h"
#include "core/Parts.h"
#include "language/Decoder.h"
#include "language/Executor.h"
#include "language/Operands.h"

namespace kelvors {

// The commands carried out before any operand is read, BEEP to RETURN; the
// others do nothing here. False when the line ends at once: FIRE without a
// rocket.
bool runOpeningCommand(Game& g, int slot, Command command);
// The commands that take token 2's value, SEND to GOSUB; the others do
// nothing here. SEND goes to the slots in `sendTo`, PRINT shows `printed`.
void runValueCommand(Game& g, int slot, Command command, std::int16_t value2, const Token& printed,
                     std::uint8_t sendTo);

// RETURN: with nothing to return to, the next line simply follows.
inline void returnFromSubroutine(Robot& robot, std::uint8_t& line) {
  if (robot.returnDepth > 0 && robot.returnDepth <= ReturnStackSize) {
    line = robot.returnStack[robot.returnDepth];
    robot.returnStack[robot.returnDepth] = 1;
    robot.returnDepth = static_cast<std::uint8_t>(robot.returnDepth - 1);
  }
}

// GOSUB: a full stack overwrites its top entry. Jumps set the line to the
// target minus one: the turn advances it after every line.
inline void callSubroutine(Robot& robot, std::uint8_t& line, std::int16_t target) {
  if (target >= 1 && target <= ProgramLines) {
    if (robot.returnDepth < ReturnStackSize) robot.returnDepth = static_cast<std::uint8_t>(robot.returnDepth + 1);
    robot.returnStack[robot.returnDepth] = line;
    line = static_cast<std::uint8_t>(target - 1);
  }
}

// TURN: by the low byte of the value, taken as signed.
inline void turnBy(Game& g, int slot, std::int16_t value) {
  turnRobot(g, slot, static_cast<std::int8_t>(static_cast<std::uint8_t>(value & 0xFF)));
}

inline void jumpTo(std::uint8_t& line, std::int16_t target) {
  if (target >= 1 && target <= ProgramLines) line = static_cast<std::uint8_t>(target - 1);
}

inline bool holds(Relation relation, std::int16_t left, std::int16_t right) {
  switch (relation) {
    case Relation::NotEqual:
      return left != right;
    case Relation::Equal:
      return left == right;
    case Relation::Less:
      return left < right;
    case Relation::Greater:
      return left > right;
    case Relation::Always:
      break;
  }
  return true;
}

// SCAN: the cell code at (column, row) into `target`, when the cell is in
// the arena.
inline void scanInto(const GameState& s, std::int16_t& target, std::int16_t column, std::int16_t row) {
  if (column >= 0 && column < ArenaWidth && row >= 0 && row < ArenaHeight) target = s.arena.at(column, row);
}

// What a line keeps of the token set: all of it, the operand values (the
// caller puts in the texts of the turn's last line), or nothing at all
// where nobody looks at it.
enum class TokenUpkeep : std::uint8_t { Whole, Values, None };

// Runs the line the robot in `slot` stands on, from its decoded program,
// exactly as the reference executor runs it from the token set, advances
// its line, and gives the token set the line leaves behind: its own tokens,
// or those of the last line a block scan read, kept in `state.tokens` as
// `Upkeep` says. A stalled robot only counts its stall down and stays on
// its line.
// `s` is `g.state`, handed in so that it stays in a register across the
// actions the line calls.
// `Decoded` promises that the slot's program was decoded for this battle.
template <TokenUpkeep Upkeep, bool Decoded = false>
inline const TokenSet* runDecodedRobotLine(Game& g, GameState& s, int slot) {
  const auto index = static_cast<std::size_t>(slot);
  Robot& robot = s.roster[index];
  DecodedSlot& decoded = s.decoded[index];
  if constexpr (!Decoded) {
    if (!decoded.ready) [[unlikely]]
      decodeProgram(s, slot);
  }

  std::uint8_t line = robot.line;
  const std::size_t at = line <= ProgramLines ? line : PastProgram;
  const TokenSet* left = &decoded.tokens[at];
  TokenSet& t = s.tokens;
  auto take = [&](const TokenSet* tokens) {
    left = tokens;
    if constexpr (Upkeep == TokenUpkeep::Whole) {
      t = *tokens;
    } else if constexpr (Upkeep == TokenUpkeep::Values) {
      t.value = tokens->value;
    }
  };
  auto keep = [&](std::size_t token, std::int16_t value) {
    if constexpr (Upkeep != TokenUpkeep::None) t.value[token] = value;
  };
  take(left);

  auto valueOf = [&s, slot](const DecodedOperand& operand) {
    return operand.kind == OperandKind::Constant ? operand.value : readOperand(s, operand, slot);
  };

  const DecodedLine& code = decoded.lines[line];
  if (robot.stallTurns > 0) {
    robot.stallTurns = static_cast<std::int16_t>(robot.stallTurns - 1);
    robot.line = code.stay;
    return left;
  }
  // The line the robot goes to, the advance done: found when the program
  // was decoded, but for the jumps whose target only the line knows.
  std::uint8_t next = code.after;
  auto jumped = [&decoded, &next](std::uint8_t to) { next = advancedLine(to, decoded.lastLine); };
  const Command command = code.command;
  // One pass, left early where the line ends early.
  do {
    // Most lines have no command of the first two groups, and most
    // operands are constants (absent tokens among them).
    if (command >= Command::Beep && command <= Command::Return) [[unlikely]] {
      if (command == Command::Move) {
        stepRobot(g, slot, 0);
      } else if (command == Command::Done) {
        jumped(0);
      } else if (command == Command::Return) {
        returnFromSubroutine(robot, line);
        jumped(line);
      } else if (!runOpeningCommand(g, slot, command)) {
        break;
      }
    }

    const std::int16_t value2 = valueOf(code.value2);
    keep(2, value2);
    if (command >= Command::Send && command <= Command::Gosub) {
      if (command == Command::Goto) {
        jumpTo(line, value2);
        jumped(line);
      } else if (command == Command::Gosub) {
        callSubroutine(robot, line, value2);
        jumped(line);
      } else if (command == Command::Turn) {
        turnBy(g, slot, value2);
      } else {
        runValueCommand(g, slot, command, value2, left->text[2], code.sendTo);
      }
    }

    // Most lines but IF and UNTIL end in constants, with no effect.
    if (code.plainEnd) {
      keep(4, code.value4.value);
      keep(3, code.value3.value);
      break;
    }

    const std::int16_t value4 = valueOf(code.value4);
    keep(4, value4);

    if (command == Command::If || command == Command::Until) {
      if (!holds(code.relation, value2, value4)) {
        // The block scan's end was found when the program was decoded.
        next = code.jumpAfter;
        if (code.jumpTokens != NoScanTokens) take(&decoded.tokens[code.jumpTokens]);
      }
      break;
    }

    const std::int16_t value3 = valueOf(code.value3);
    keep(3, value3);

    if (code.effect == Effect::None) break;
    std::int16_t& target = s.variables[index][code.target];
    switch (code.effect) {
      case Effect::Assign:
        target = value3;
        break;
      case Effect::Add:
        target = wrap16(target + value3);
        break;
      case Effect::Subtract:
        target = wrap16(target - value3);
        break;
      case Effect::Scan:
        scanInto(s, target, value2, value3);
        break;
      case Effect::None:
        break;
    }
  } while (false);
  robot.line = next;
  return left;
}

// A line of no lean shape, run whole for a turn nobody watches line by line.
[[gnu::noinline]] inline void runWholeLine(Game& g, GameState& s, int slot) {
  runDecodedRobotLine<TokenUpkeep::None, true>(g, s, slot);
}

inline bool inRange(const DecodedLine& code, std::int16_t value) {
  return (static_cast<std::uint16_t>(value - static_cast<std::int16_t>(code.low)) <= code.span) != code.flip;
}

// MOVE as stepRobot does it, the empty cell ahead and the bump into a wall
// or a rocket here; cream and robots ahead go to stepRobot.
inline void moveAhead(Game& g, GameState& s, Robot& robot, int slot) {
  const int d = robot.aim & 7;
  const std::uint8_t ahead = s.arena.neighbour(robot.x, robot.y, d);
  if (ahead != cell::Empty) {
    if (ahead == cell::Cream || ahead == cell::Robot) {
      stepRobot(g, slot, 0);
      return;
    }
    const int armor = std::clamp<int>(robot.armor, PartMin, PartMax);
    robot.energy = wrap16(static_cast<long long>(robot.energy) - s.rng.random((100 - armor) / 10));
    // checkDefunct of a robot with energy left only shows it.
    if (robot.energy < 1 || g.io.graphics.shows()) checkDefunct(g, slot);
    return;
  }
  // Asked once: the cells written below could be anything to the compiler.
  const bool shows = g.io.graphics.shows();
  const Step step = DirectionSteps[static_cast<std::size_t>(d)];
  if (shows) {
    clearCell(g, robot.x, robot.y);
    robot.x = static_cast<std::uint8_t>(robot.x + step.dx);
    robot.y = static_cast<std::uint8_t>(robot.y + step.dy);
    drawRobot(g, robot, slot, PutMode::Copy);
    return;
  }
  s.arena.at(robot.x, robot.y) = cell::Empty;
  robot.x = static_cast<std::uint8_t>(robot.x + step.dx);
  robot.y = static_cast<std::uint8_t>(robot.y + step.dy);
  s.arena.at(robot.x, robot.y) = cell::Robot;
}

// What a lean line tells its turn loop.
enum class LeanEnd : std::uint8_t {
  Quiet,       // nobody was destroyed
  MayDestroy,  // the line acted on the arena: a robot may be gone
};

// Runs the robot's line as runDecodedRobotLine does for a turn watched only
// for its outcome, from the line's lean shape: the operands whose reading
// changes nothing and whose value is not used are not read, and most lines
// take one test and one jump.
// `robot`, `lines` and `variables` are a slot's, found by the caller, whose
// turn loop keeps them at hand; the program is decoded. The slot itself is
// worked out from the robot's place in the roster where it is needed.
// Tells whether the line may have destroyed a robot: inline, each line's
// shape gives its answer as a constant.
[[gnu::always_inline]] inline LeanEnd runLeanLine(Game& g, GameState& s, Robot& robot, const DecodedLine* lines,
                                                  std::int16_t* variables) {
  if (robot.stallTurns > 0) {
    robot.stallTurns = static_cast<std::int16_t>(robot.stallTurns - 1);
    robot.line = lines[robot.line].stay;
    return LeanEnd::Quiet;
  }
  const DecodedLine& code = lines[robot.line];
  std::uint8_t next = code.go;
  auto slotOf = [&s, &robot] { return static_cast<int>(&robot - s.roster.data()); };
  auto variable = [variables](std::size_t which) -> std::int16_t& { return variables[which]; };
  LeanEnd end = LeanEnd::Quiet;
  // The mask tells the compiler that the jump table needs no bounds test.
  static_assert(static_cast<int>(LeanOp::GosubValue) < 32);
  switch (static_cast<LeanOp>(static_cast<unsigned>(code.op) & 31u)) {
    case LeanOp::Whole:
      runWholeLine(g, s, slotOf());
      return LeanEnd::MayDestroy;
    case LeanOp::Next:
      break;
    case LeanOp::Gosub:
      if (robot.returnDepth < ReturnStackSize) robot.returnDepth = static_cast<std::uint8_t>(robot.returnDepth + 1);
      robot.returnStack[robot.returnDepth] = robot.line;
      break;
    case LeanOp::Return: {
      std::uint8_t line = robot.line;
      returnFromSubroutine(robot, line);
      next = advancedLine(line, code.arg);
      break;
    }
    case LeanOp::Turn:
      robot.aim = static_cast<std::uint8_t>((robot.aim + code.constant) & 7);
      drawRobot(g, robot, slotOf(), PutMode::Copy);
      break;
    case LeanOp::TurnBy:
      turnRobot(
          g, robot, slotOf(),
          static_cast<std::int8_t>(static_cast<std::uint8_t>(readOperand(s, code.value2, robot, variables) & 0xFF)));
      break;
    case LeanOp::Move:
      moveAhead(g, s, robot, slotOf());
      end = LeanEnd::MayDestroy;
      break;
    case LeanOp::Opening:
      runOpeningCommand(g, slotOf(), code.command);
      end = LeanEnd::MayDestroy;
      break;
    case LeanOp::IfAround: {
      const std::uint8_t seen = s.arena.neighbour(robot.x, robot.y, (robot.aim + code.arg) & 7);
      if (!inRange(code, seen)) next = code.jumpAfter;
      break;
    }
    case LeanOp::IfVariable:
      if (!inRange(code, variable(code.arg))) next = code.jumpAfter;
      break;
    case LeanOp::IfValue:
      if (!inRange(code, readOperand(s, code.value2, robot, variables))) next = code.jumpAfter;
      break;
    case LeanOp::Assign:
      variable(code.arg) = readOperand(s, code.value3, robot, variables);
      break;
    case LeanOp::AddConstant:
      variable(code.arg) = wrap16(variable(code.arg) + code.constant);
      break;
    case LeanOp::AddValue: {
      const std::int16_t value3 = readOperand(s, code.value3, robot, variables);
      variable(code.arg) = wrap16(variable(code.arg) + value3);
      break;
    }
    case LeanOp::SubtractValue: {
      const std::int16_t value3 = readOperand(s, code.value3, robot, variables);
      variable(code.arg) = wrap16(variable(code.arg) - value3);
      break;
    }
    case LeanOp::Scan: {
      const std::int16_t value2 = readOperand(s, code.value2, robot, variables);
      const std::int16_t value3 = readOperand(s, code.value3, robot, variables);
      scanInto(s, variable(code.arg), value2, value3);
      break;
    }
    case LeanOp::IfCount: {
      const auto count = s.arena.countAround(robot.x, robot.y, static_cast<std::uint8_t>(code.value2.value));
      if (!inRange(code, static_cast<std::int16_t>(count))) next = code.jumpAfter;
      break;
    }
    case LeanOp::AssignCount:
      variable(code.arg) = static_cast<std::int16_t>(
          s.arena.countAround(robot.x, robot.y, static_cast<std::uint8_t>(code.value3.value)));
      break;
    case LeanOp::Spill:
      spillCream(g, slotOf());
      break;
    case LeanOp::Value: {
      const int slot = slotOf();
      const std::int16_t value2 = readOperand(s, code.value2, robot, variables);
      const std::size_t at = robot.line <= ProgramLines ? robot.line : PastProgram;
      runValueCommand(g, slot, code.command, value2, s.decoded[static_cast<std::size_t>(slot)].tokens[at].text[2],
                      code.sendTo);
      break;
    }
    case LeanOp::GotoValue: {
      std::uint8_t line = robot.line;
      jumpTo(line, readOperand(s, code.value2, robot, variables));
      next = advancedLine(line, code.arg);
      break;
    }
    case LeanOp::GosubValue: {
      std::uint8_t line = robot.line;
      callSubroutine(robot, line, readOperand(s, code.value2, robot, variables));
      next = advancedLine(line, code.arg);
      break;
    }
    default:
      __builtin_unreachable();
  }
  robot.line = next;
  return end;
}

template <bool Decoded = false>
[[gnu::always_inline]] inline void runLeanRobotLine(Game& g, GameState& s, int slot) {
  const auto index = static_cast<std::size_t>(slot);
  DecodedSlot& decoded = s.decoded[index];
  if constexpr (!Decoded) {
    if (!decoded.ready) [[unlikely]]
      decodeProgram(s, slot);
  }
  runLeanLine(g, s, s.roster[index], decoded.lines.data(), s.variables[index].data());
}

}  // namespace kelvors
