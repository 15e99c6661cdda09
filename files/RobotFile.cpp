#include "files/RobotFile.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/CodePage437.h"

namespace kelvors {

namespace {

constexpr std::size_t NumberLineMax = 9;
constexpr std::size_t HeaderMax = 255;
constexpr std::string_view LineEnd = "\r\n";
constexpr char EndOfFileMark = '\x1A';

// Reads a text file the way the old text-file routines did: a line ends at
// CR LF (a lone CR or LF is taken as well), a Ctrl-Z ends the file, and a
// line longer than wanted is cut, its rest skipped. A line that runs past
// `bound` is not skipped to its end: the reader stops there and says so.
class LineReader {
 public:
  explicit LineReader(std::string_view bytes) : bytes_(bytes) {}

  bool atEnd() const { return pos_ >= bytes_.size() || bytes_[pos_] == EndOfFileMark; }
  bool overlong() const { return overlong_; }

  std::string readLine(std::size_t max, std::size_t bound = RobotFileLineBound) {
    std::string line;
    std::size_t length = 0;
    while (!atEnd() && bytes_[pos_] != '\r' && bytes_[pos_] != '\n') {
      if (length == bound) {
        overlong_ = true;
        return line;
      }
      if (line.size() < max) line.push_back(bytes_[pos_]);
      ++length;
      ++pos_;
    }
    if (pos_ < bytes_.size() && bytes_[pos_] == '\r') ++pos_;
    if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
    return line;
  }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  bool overlong_ = false;
};

std::uint16_t rotateLeft(std::uint16_t v, int n) { return static_cast<std::uint16_t>((v << n) | (v >> (16 - n))); }

int digitValue(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

std::string trimTrailingBlanks(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return std::string(text.substr(0, end));
}

}  // namespace

std::string_view loadStatusMessage(LoadStatus status) {
  switch (status) {
    case LoadStatus::Ok:
      return "";
    case LoadStatus::NotFound:
      return "File not found!";
    case LoadStatus::BadFormat:
      return "Bad file format!";
    case LoadStatus::WrongFormat:
      return "Wrong file format!";
  }
  return "Wrong file format!";
}

// The integrity number: start from 4B45h ("KE"); for each of the nine values
// v1..v9 in file order, h = rotl3(h) xor vi, then h = h * 31 + i, all in
// 16 bits. Every step is a one-to-one map of h and of vi, so changing any
// single value, or line 11 alone, always changes the comparison's outcome;
// swapped lines are caught because each value is mixed in at its own place.
std::int16_t integrityNumber(const std::array<std::int16_t, RobotFileAttributes>& attributes) {
  std::uint16_t h = 0x4B45;
  for (int i = 0; i < RobotFileAttributes; ++i) {
    h = static_cast<std::uint16_t>(rotateLeft(h, 3) ^
                                   static_cast<std::uint16_t>(attributes[static_cast<std::size_t>(i)]));
    h = static_cast<std::uint16_t>(h * 31u + static_cast<unsigned>(i + 1));
  }
  return static_cast<std::int16_t>(h);
}

// The scramble key: the high byte of the integrity number xor its low byte,
// folded into 1..255 (x mod 255, plus 1) so that no file is left unscrambled
// by a key of 0.
std::uint8_t scrambleKey(std::int16_t integrity) {
  const auto u = static_cast<std::uint16_t>(integrity);
  const unsigned mixed = (u >> 8) ^ (u & 0xFFu);
  return static_cast<std::uint8_t>(mixed % 255u + 1u);
}

std::string scrambleText(std::string_view text, std::uint8_t key) {
  std::string out(text);
  for (char& ch : out) {
    auto c = static_cast<unsigned char>(ch);
    if (c <= 32) continue;
    // c's orbit under +key returns to c itself, which is above 32, so this
    // always ends.
    do {
      c = static_cast<unsigned char>(c + key);
    } while (c <= 32);
    ch = static_cast<char>(c);
  }
  return out;
}

std::int16_t convertNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i >= text.size()) return 0;
  std::uint32_t value = 0;
  for (; i < text.size(); ++i) {
    const int d = digitValue(text[i], base);
    if (d < 0) return 0;
    value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(d);
  }
  if (negative) value = 0u - value;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFFu));
}

RobotFileData robotFileData(const Robot& robot) {
  RobotFileData d;
  copyParts(d, robot);
  d.password = clipText(robot.password, PasswordMax);
  int last = 0;
  for (int j = ProgramLines; j >= 1; --j) {
    if (!robot.program[static_cast<std::size_t>(j)].empty()) {
      last = j;
      break;
    }
  }
  for (int j = 1; j <= last; ++j) d.program.push_back(clipText(robot.program[static_cast<std::size_t>(j)], LineMax));
  return d;
}

std::string formatRobotFile(const RobotFileData& data) {
  const auto values = data.attributes();
  const std::int16_t integrity = integrityNumber(values);
  const std::uint8_t key = scrambleKey(integrity);

  std::string out;
  out.append(RobotFileHeader).append(LineEnd);
  for (std::int16_t v : values) out.append(std::to_string(v)).append(LineEnd);
  out.append(std::to_string(integrity)).append(LineEnd);
  out.append(scrambleText(clipText(data.password, PasswordMax), key)).append(LineEnd);
  // The last line to write is found before trimming, so a line of blanks
  // at the end still keeps its place as an empty line.
  std::size_t count = data.program.size();
  while (count > 0 && data.program[count - 1].empty()) --count;
  if (count > static_cast<std::size_t>(ProgramLines)) count = ProgramLines;
  for (std::size_t j = 0; j < count; ++j) {
    out.append(scrambleText(trimTrailingBlanks(data.program[j]), key)).append(LineEnd);
  }
  return out;
}

RobotFileResult parseRobotFile(std::string_view bytes, ProgramReading reading) {
  const bool whole = reading == ProgramReading::AsWritten;
  const std::size_t lineMax = whole ? std::string::npos : LineMax;
  const std::size_t lineCount = whole ? std::string::npos : static_cast<std::size_t>(ProgramLines);
  RobotFileResult result;
  auto badFormat = [&result] {
    result.status = LoadStatus::BadFormat;
    result.data = RobotFileData{};
    return result;
  };
  LineReader in(bytes);
  in.readLine(HeaderMax);

  std::array<std::int16_t, RobotFileAttributes + 1> numbers{};
  for (auto& n : numbers) {
    if (in.atEnd() || in.overlong()) return badFormat();
    n = convertNumber(in.readLine(NumberLineMax));
  }
  if (in.overlong()) return badFormat();
  RobotFileData& d = result.data;
  for (std::size_t i = 0; i < PartsOf<RobotFileData>.size(); ++i) d.*PartsOf<RobotFileData>[i].field = numbers[i];
  const std::int16_t stored = numbers[RobotFileAttributes];
  if (integrityNumber(d.attributes()) != stored) return badFormat();

  const auto unscramble = static_cast<std::uint8_t>(256 - scrambleKey(stored));
  d.password = scrambleText(in.readLine(PasswordMax), unscramble);
  while (!in.atEnd() && !in.overlong() && d.program.size() < lineCount) {
    // Lines past the hundredth, read only for the checker, are not lines
    // the game reads, so they are not held to the bound.
    const bool gameReadsIt = d.program.size() < static_cast<std::size_t>(ProgramLines);
    d.program.push_back(
        scrambleText(in.readLine(lineMax, gameReadsIt ? RobotFileLineBound : std::string::npos), unscramble));
  }
  if (in.overlong()) return badFormat();
  return result;
}

void applyRobotFile(const RobotFileData& data, Robot& robot) {
  copyParts(robot, data);
  robot.password = clipText(data.password, PasswordMax);
  const std::size_t n = std::min(data.program.size(), static_cast<std::size_t>(ProgramLines));
  for (std::size_t j = 0; j < n; ++j) robot.program[j + 1] = clipText(data.program[j], LineMax);
  robot.inUse = 1;
}

std::string robotFileName(std::string_view robotName) {
  std::string name = cp437ToUtf8(robotName);
  name.append(RobotFileExtension);
  return name;
}

std::string robotNameFromUtf8(std::string_view name) {
  std::optional<std::string> decoded = utf8ToCp437(name);
  return decoded ? std::move(*decoded) : std::string(name);
}

}  // namespace kelvors
