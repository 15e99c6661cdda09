// The commands of the robot language: the words token 1 must equal and what
// each reads from tokens 2 to 4. The executor dispatches on this table and
// the program checker reads the same table, so the two cannot disagree.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/DecodedProgram.h"

namespace kelvors {

// What a command makes of one of its operand tokens.
enum class Operand : std::uint8_t {
  None,       // not read by the command (its value is still evaluated)
  Value,      // any number, variable, constant or sensor
  Line,       // a value taken as a program line, 1..100
  Direction,  // a value taken as a direction, 0..7
  Column,     // a value taken as an arena column, 0..15
  Row,        // a value taken as an arena row, 0..13
  Variable,   // named by its first character: "@" or "A".."Z"
  Relation,   // "<>", "=", "<" or ">"
  Name,       // a robot's name, compared in capitals
};

struct CommandEntry {
  std::string_view word;
  Command command;
  std::array<Operand, 3> operands;  // tokens 2, 3 and 4
};

inline constexpr std::array<CommandEntry, 22> Commands{{
    {"BEEP", Command::Beep, {}},
    {"CLEAR", Command::Clear, {}},
    {"MOVE", Command::Move, {}},
    {"BACKUP", Command::Backup, {}},
    {"SPILL", Command::Spill, {}},
    {"FIRE", Command::Fire, {}},
    {"DONE", Command::Done, {}},
    {"RETURN", Command::Return, {}},
    {"SEND", Command::Send, {Operand::Value, Operand::Name}},
    {"TURN", Command::Turn, {Operand::Value}},
    {"GOTO", Command::Goto, {Operand::Line}},
    {"PRINT", Command::Print, {Operand::Value}},
    {"WAIT", Command::Wait, {}},
    {"SETAIM", Command::SetAim, {Operand::Direction}},
    {"GOSUB", Command::Gosub, {Operand::Line}},
    {"IF", Command::If, {Operand::Value, Operand::Relation, Operand::Value}},
    {"ENDIF", Command::Endif, {}},
    {"REPEAT", Command::Repeat, {}},
    {"UNTIL", Command::Until, {Operand::Value, Operand::Relation, Operand::Value}},
    {"ADD", Command::Add, {Operand::Variable, Operand::Value}},
    {"SUBTRACT", Command::Subtract, {Operand::Variable, Operand::Value}},
    {"SCAN", Command::Scan, {Operand::Column, Operand::Row, Operand::Variable}},
}};

// The command whose word `token` (in capitals) is exactly, or nullptr. An
// assignment, "X = value", is no command: it is told by token 2 being "=".
constexpr const CommandEntry* findCommand(std::string_view token) {
  if (token.size() < 2 || token.size() > 8) return nullptr;
  for (const CommandEntry& entry : Commands) {
    if (entry.word == token) return &entry;
  }
  return nullptr;
}

}  // namespace kelvors
