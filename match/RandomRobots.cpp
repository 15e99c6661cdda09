#include "match/RandomRobots.h"

#include <array>
#include <string_view>

#include "files/RobotFile.h"
#include "files/RobotSource.h"

namespace kelvors::robotgen {

namespace {

template <typename T, std::size_t N>
const T& pick(ByteSource& bytes, const std::array<T, N>& from) {
  return from[bytes.next() % N];
}

constexpr std::array<std::string_view, 31> Sensors{
    "AHEAD",       "AHEADRIGHT",   "RIGHT",       "BEHINDRIGHT",  "BEHIND",    "BEHINDLEFT", "LEFT",  "AHEADLEFT",
    "RANDOM",      "GETAIM",       "CREAMSUPPLY", "ROCKETSUPPLY", "ALIVE",     "GETX",       "GETY",  "GETBUFFER",
    "KELVORCOUNT", "NOTHINGCOUNT", "CREAMCOUNT",  "BARRIERCOUNT", "GETKEY",    "KELVOR",     "CREAM", "BARRIER",
    "NOTHING",     "NORTH",        "EAST",        "SOUTHWEST",    "NORTHWEST", "SOUTH",      "WEST"};
constexpr std::array<std::string_view, 5> Relations{"=", "<>", "<", ">", ">="};
constexpr std::array<std::string_view, 12> Plain{"MOVE",  "BACKUP", "SPILL", "FIRE",  "DONE",   "RETURN",
                                                 "CLEAR", "BEEP",   "WAIT",  "ENDIF", "REPEAT", "ENDIF"};
constexpr std::array<std::string_view, 4> OneOperand{"TURN", "GOTO", "GOSUB", "SETAIM"};

std::string variable(ByteSource& bytes) {
  const int v = bytes.next() % 27;
  return v == 0 ? std::string("@") : std::string(1, static_cast<char>('A' + v - 1));
}

std::string number(ByteSource& bytes) {
  const std::uint8_t kind = bytes.next();
  if (kind < 160) return std::to_string(static_cast<int>(bytes.next() % 112) - 5);  // lines, directions, cells
  if (kind < 200) return std::to_string(static_cast<int>(bytes.next()) - 128);
  if (kind < 240) return std::to_string(bytes.next16());
  std::string odd = "$0F";
  odd[1] = static_cast<char>('0' + bytes.next() % 10);
  return odd;
}

std::string operand(ByteSource& bytes) {
  switch (bytes.next() % 4) {
    case 0:
      return number(bytes);
    case 1:
      return variable(bytes);
    default:
      return std::string(pick(bytes, Sensors));
  }
}

// The case a player might type it in.
std::string inSomeCase(ByteSource& bytes, std::string word) {
  const std::uint8_t how = bytes.next() % 4;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    const bool lower = how == 1 || (how == 2 && i > 0);
    if (lower && c >= 'A' && c <= 'Z') word[i] = static_cast<char>(c - 'A' + 'a');
  }
  return word;
}

// What a robot that means to fight does: look, turn, move and fire.
constexpr std::array<std::string_view, 12> Fighting{
    "FIRE",  "FIRE",   "MOVE",  "TURN 1",  "TURN RANDOM",       "SETAIM RANDOM", "IF AHEAD = KELVOR",
    "ENDIF", "BACKUP", "SPILL", "TURN -1", "IF AHEAD = BARRIER"};

std::string structuredLine(ByteSource& bytes) {
  std::string line;
  switch (bytes.next() % 12) {
    case 10:
    case 11:
      line = pick(bytes, Fighting);
      break;
    case 0:
    case 1:
      line = pick(bytes, Plain);
      break;
    case 2:
    case 3:
      line = std::string(pick(bytes, OneOperand)) + " " + operand(bytes);
      break;
    case 4:
    case 5: {
      const bool until = bytes.next() % 3 == 0;
      line = std::string(until ? "UNTIL " : "IF ") + operand(bytes) + " " + std::string(pick(bytes, Relations)) + " " +
             operand(bytes);
      break;
    }
    case 6:
      line = variable(bytes) + " = " + operand(bytes);
      break;
    case 7:
      line = std::string(bytes.next() % 2 == 0 ? "ADD " : "SUBTRACT ") + variable(bytes) + " " + operand(bytes);
      break;
    case 8:
      line = "SCAN " + operand(bytes) + " " + operand(bytes) + " " + variable(bytes);
      break;
    default:
      if (bytes.next() % 2 == 0) {
        line = "SEND " + operand(bytes) + " " + RobotNames[bytes.next() % std::size(RobotNames)];
      } else {
        line = "PRINT " + operand(bytes);
      }
      break;
  }
  return inSomeCase(bytes, line);
}

// Bytes as they come, but never a line break or the end-of-file mark, which
// a program line cannot hold.
std::string rawLine(ByteSource& bytes) {
  std::string line;
  const int length = bytes.next() % (static_cast<int>(LineMax) + 1);
  for (int i = 0; i < length; ++i) {
    char c = static_cast<char>(bytes.next());
    if (c == '\n' || c == '\r' || c == '\x1A') c = ' ';
    line.push_back(c);
  }
  return line;
}

// A part as the factory sells it (0..100), or now and then anything a
// robot file may hold.
std::int16_t part(ByteSource& bytes) {
  const std::uint8_t kind = bytes.next();
  if (kind < 244) return static_cast<std::int16_t>(bytes.next() % 101);
  return bytes.next16();
}

}  // namespace

std::uint8_t SeededBytes::next() {
  if (left_ == 0) {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    word_ = z ^ (z >> 31);
    left_ = 8;
  }
  --left_;
  const auto b = static_cast<std::uint8_t>(word_);
  word_ >>= 8;
  return b;
}

std::string randomLine(ByteSource& bytes) {
  std::string line = bytes.next() < 232 ? structuredLine(bytes) : rawLine(bytes);
  return clipText(std::move(line), LineMax);
}

Robot randomRobot(ByteSource& bytes) {
  Robot robot;
  robot.inUse = 1;
  robot.name = RobotNames[bytes.next() % std::size(RobotNames)];
  robot.armor = part(bytes);
  robot.firepower = part(bytes);
  robot.maxCream = part(bytes);
  robot.maxEnergy = part(bytes);
  robot.maxRockets = part(bytes);
  robot.rocketRange = part(bytes);
  // Memory decides how much of the program runs: mostly all of it.
  const std::uint8_t memory = bytes.next();
  robot.maxMemory = memory < 128 ? static_cast<std::int16_t>(ProgramLines) : part(bytes);
  robot.aim = static_cast<std::uint8_t>(bytes.next() % 8);
  // Half the programs are short loops, which keep doing what they do: they
  // fight, where long random programs mostly wander.
  const bool shortLoop = bytes.next() % 2 == 0;
  const int lines = 1 + bytes.next() % (shortLoop ? 12 : ProgramLines);
  for (int j = 1; j <= lines; ++j) {
    // A short loop is mostly fighting.
    robot.program[static_cast<std::size_t>(j)] =
        shortLoop && bytes.next() % 4 != 0 ? std::string(pick(bytes, Fighting)) : randomLine(bytes);
  }
  return robot;
}

std::string robotSourceText(const Robot& robot) {
  // A source holds no control characters; they become blanks.
  RobotFileData data = robotFileData(robot);
  for (std::string& line : data.program) {
    for (char& c : line) {
      if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
    }
  }
  return formatRobotSource(data);
}

}  // namespace kelvors::robotgen
