// The robot file: the exact bytes the writer produces and the reader's
// checks, as plain functions without a screen or a disk.
//
// Layout, every line ended by CR LF:
//   1      header line (ignored by the reader)
//   2..10  credits, armor, firepower, maxCream, maxEnergy, maxMemory,
//          maxRockets, rocketRange, winnings (signed decimal)
//   11     integrity number of the nine values
//   12     password, scrambled
//   13..   program lines 1..L, trailing blanks removed, scrambled; L is the
//          last line that is not empty
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Parts.h"
#include "core/Robot.h"

namespace kelvors {

inline constexpr std::string_view RobotFileExtension = ".KEL";
inline constexpr std::string_view RobotFileHeader = "Kelvors robot file";
// The attributes are the nine parts of core/Parts.h, in their order.
inline constexpr int RobotFileAttributes = PartCount;

// The longest line the reader takes from a robot file, long lines being
// cut to what it keeps anyway: far beyond what the writer ever writes (255
// characters), and hand-edited lines up to it load as before. A longer line
// makes the file no robot file ("Bad file format!").
inline constexpr std::size_t RobotFileLineBound = 4096;
// All the reader ever looks at: the header, the ten numbers, the password
// and the program lines, each within the bound and its CR LF. Nothing past
// these bytes can change a load's outcome, so no more is read whatever the
// size of the file.
inline constexpr std::size_t RobotFileReadLimit =
    static_cast<std::size_t>(1 + RobotFileAttributes + 1 + 1 + ProgramLines) * (RobotFileLineBound + 2);

enum class LoadStatus : std::uint8_t { Ok, NotFound, BadFormat, WrongFormat };

// The reader's answer for each failure ("" for Ok).
std::string_view loadStatusMessage(LoadStatus status);

// Everything a robot file holds. Attributes are in file order.
struct RobotFileData {
  std::int16_t credits = 0;
  std::int16_t armor = 0;
  std::int16_t firepower = 0;
  std::int16_t maxCream = 0;
  std::int16_t maxEnergy = 0;
  std::int16_t maxMemory = 0;
  std::int16_t maxRockets = 0;
  std::int16_t rocketRange = 0;
  std::int16_t winnings = 0;
  std::string password;
  std::vector<std::string> program;  // program lines 1..n, n <= 100

  std::array<std::int16_t, RobotFileAttributes> attributes() const {
    std::array<std::int16_t, RobotFileAttributes> values{};
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = this->*PartsOf<RobotFileData>[i].field;
    return values;
  }
  bool operator==(const RobotFileData&) const = default;
};

struct RobotFileResult {
  LoadStatus status = LoadStatus::Ok;
  RobotFileData data;
};

// The integrity number of the nine attributes in file order.
std::int16_t integrityNumber(const std::array<std::int16_t, RobotFileAttributes>& attributes);
// The scramble key the writer uses; the reader uses 256 minus it.
std::uint8_t scrambleKey(std::int16_t integrity);
// Shifts every code above 32 by `key`, stepping over the codes 0..32, so
// that blanks and control characters keep their places. Scrambling with k
// and then with 256 - k gives the text back, for every k.
std::string scrambleText(std::string_view text, std::uint8_t key);
// The reader's conversion of an attribute line: leading blanks, an optional
// sign, then decimal digits or "$" and hexadecimal digits, through to the
// end; formed in 32 bits, the low 16 kept. Anything else is 0.
std::int16_t convertNumber(std::string_view text);

// What the file of a robot holds (parts, credits, winnings, password and
// program); the name and the battle state are not part of it.
RobotFileData robotFileData(const Robot& robot);
// The exact bytes of the file of `data`.
std::string formatRobotFile(const RobotFileData& data);
inline std::string formatRobotFile(const Robot& robot) { return formatRobotFile(robotFileData(robot)); }

// How program lines are taken from a file: as the game reads them (cut at
// 40 characters, at most 100 of them), or whole and all of them, for the
// program checker, which reports what the game would drop.
enum class ProgramReading : std::uint8_t { AsGame, AsWritten };

// Reads the bytes of a robot file as the game's reader does: long lines are
// cut (9 characters for numbers, 255 for the password, 40 for program
// lines), at most 100 program lines are taken, and the integrity number
// must match. A line the reader takes that is longer than
// RobotFileLineBound gives BadFormat, so the outcome depends only on the
// first RobotFileReadLimit bytes. Never gives NotFound. With
// ProgramReading::AsWritten the program lines are taken whole and past the
// hundredth.
RobotFileResult parseRobotFile(std::string_view bytes, ProgramReading reading = ProgramReading::AsGame);

// Puts a read file into a record: the nine attributes, the password and the
// program lines the file holds; lines beyond them are left as they were.
// Sets inUse; the name and the battle fields are not touched.
void applyRobotFile(const RobotFileData& data, Robot& robot);

// The file name of a robot: its name, plus ".KEL". The name's characters
// are the game's (code page 437); on disk they are written in UTF-8, so
// that "Zo\x82" (Zoé) is the file "Zoé.KEL" and not a name other programs
// cannot read.
std::string robotFileName(std::string_view robotName);
// A robot name in the game's characters from a name in UTF-8 (a file on
// disk, a word of a command line); a name that is not UTF-8 or holds a
// character the game lacks is kept as its bytes.
std::string robotNameFromUtf8(std::string_view name);

}  // namespace kelvors
