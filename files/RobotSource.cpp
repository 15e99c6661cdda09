#include "files/RobotSource.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/CodePage437.h"
#include "platform/TextLines.h"
#include "platform/TextQuote.h"

namespace kelvors {

namespace {

// In file order, which is also the order "show" writes them in.
constexpr const auto& Fields = PartsOf<RobotFileData>;

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string lowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The bytes are taken as unsigned, so codes from 128 up pass; as negative chars they would count
// as below 32.
bool hasControlCharacter(std::string_view s) {
  for (unsigned char c : s) {
    if (c < 32 || c == 127) return true;
  }
  return false;
}

std::optional<std::int16_t> parseNumber(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i >= text.size()) return std::nullopt;
  long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + (text[i] - '0');
    // Tested at each digit, so the value never exceeds 327689 and cannot overflow, however long
    // the text. 32768 itself must pass here because the sign is applied later: "-32768" is valid,
    // while "32768" is refused by the check after the loop.
    if (value > 32768) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 32767) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

// Takes a 0-based index and stores a 1-based line. It always returns false, so that a bool helper
// can report and leave in one statement.
bool fail(SourceError& error, std::size_t lineIndex, std::string_view message) {
  error.line = static_cast<int>(lineIndex + 1);
  error.message = std::string(message);
  return false;
}

// A line of the UTF-8 text in the game's characters. What the game cannot
// show is refused at its column rather than turned into other characters.
bool decodeLine(std::string_view line, std::size_t lineIndex, std::string& out, SourceError& error) {
  std::size_t bad = 0;
  std::optional<std::string> decoded = utf8ToCp437(line, &bad);
  if (decoded) {
    out = std::move(*decoded);
    return true;
  }
  error.column = static_cast<int>(bad + 1);
  return fail(error, lineIndex,
              "column " + std::to_string(bad + 1) +
                  ": not a character of the game's (code page 437), or the text is not UTF-8");
}

// The password line: it keeps its blanks, only the one blank after the
// colon is the layout's. `raw` is the untrimmed line, since trimming would
// eat blanks that belong to the password.
bool readPassword(std::string_view line, std::size_t i, RobotSource& source, SourceError& error) {
  std::string decoded;
  if (!decodeLine(line, i, decoded, error)) return false;
  std::string_view raw = decoded;
  raw.remove_prefix(raw.find(':') + 1);
  if (!raw.empty() && raw.front() == ' ') raw.remove_prefix(1);
  if (hasControlCharacter(raw)) return fail(error, i, "the password holds a tab or another control character");
  if (raw.size() > PasswordMax) return fail(error, i, "the password is longer than 255 characters");
  if (raw == HiddenPassword) {
    source.hiddenPasswordLine = static_cast<int>(i + 1);
  } else {
    source.data.password = std::string(raw);
  }
  return true;
}

// One "name: value" line of a part.
bool readPart(std::string_view key, std::string_view value, std::size_t i, std::array<bool, RobotFileAttributes>& seen,
              RobotSource& source, SourceError& error) {
  for (std::size_t f = 0; f < Fields.size(); ++f) {
    if (key != Fields[f].key) continue;
    if (seen[f]) return fail(error, i, std::string(Fields[f].key) + " given twice");
    seen[f] = true;
    source.attributeLines[f] = static_cast<int>(i + 1);
    const auto number = parseNumber(trimBlanks(value));
    if (!number) return fail(error, i, std::string(Fields[f].key) + " needs a whole number from -32768 to 32767");
    source.data.*Fields[f].field = *number;
    return true;
  }
  return fail(error, i, "unknown entry " + quoteStart(key));
}

// The lines before "program:"; gives the index of the first program line,
// or nothing after a failure. A source without "program:" has no program.
std::optional<std::size_t> readHead(const std::vector<std::string_view>& lines, RobotSource& source,
                                    SourceError& error) {
  std::array<bool, RobotFileAttributes> seen{};
  bool passwordSeen = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string_view line = trimBlanks(lines[i]);
    // A '#' line before "program:" is the author's note; after it every
    // line belongs to the program, where '#' is an ordinary character.
    if (line.empty() || line.front() == '#') continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      fail(error, i, "expected \"name: value\" or \"program:\", found " + quoteStart(line));
      return std::nullopt;
    }
    const std::string key = lowerCase(trimBlanks(line.substr(0, colon)));
    bool ok = true;
    if (key == "program") {
      if (!trimBlanks(line.substr(colon + 1)).empty()) {
        fail(error, i, "\"program:\" stands alone; the program starts on the next line");
        return std::nullopt;
      }
      source.firstProgramLine = static_cast<int>(i + 2);
      return i + 1;
    }
    if (key == "password") {
      ok = !passwordSeen ? readPassword(lines[i], i, source, error) : fail(error, i, "password given twice");
      passwordSeen = true;
    } else {
      ok = readPart(key, line.substr(colon + 1), i, seen, source, error);
    }
    if (!ok) return std::nullopt;
  }
  return lines.size();
}

// Program lines from `first` on; empty lines at the very end carry nothing
// and are dropped, so a source may end with blank lines.
bool readProgram(const std::vector<std::string_view>& lines, std::size_t first, bool whole, RobotSource& source,
                 SourceError& error) {
  std::size_t lastText = first;
  for (std::size_t k = first; k < lines.size(); ++k) {
    if (!trimBlanks(lines[k]).empty()) lastText = k + 1;
  }
  std::vector<std::string>& program = source.data.program;
  for (std::size_t k = first; k < lastText; ++k) {
    std::string_view written = lines[k];
    while (!written.empty() && written.back() == ' ') written.remove_suffix(1);
    std::string decoded;
    if (!decodeLine(written, k, decoded, error)) return false;
    const std::string_view line = decoded;
    if (!whole && program.size() == static_cast<std::size_t>(ProgramLines)) {
      return fail(error, k, "more than 100 program lines");
    }
    if (hasControlCharacter(line)) return fail(error, k, "program line holds a tab or another control character");
    if (!whole && line.size() > LineMax) {
      return fail(error, k,
                  "program line is " + std::to_string(line.size()) + " characters long, at most 40 are allowed");
    }
    program.emplace_back(line);
  }
  return true;
}

}  // namespace

std::optional<RobotSource> readRobotSource(std::string_view text, ProgramReading reading, SourceError& error) {
  RobotSource source;
  const std::vector<std::string_view> lines = splitLines(text);
  const std::optional<std::size_t> first = readHead(lines, source, error);
  if (!first) return std::nullopt;
  if (!readProgram(lines, *first, reading == ProgramReading::AsWritten, source, error)) return std::nullopt;
  return source;
}

std::optional<RobotSource> parseRobotSource(std::string_view text, std::string& error) {
  SourceError failure;
  std::optional<RobotSource> source = readRobotSource(text, ProgramReading::AsGame, failure);
  if (!source) error = "line " + std::to_string(failure.line) + ": " + failure.message;
  return source;
}

bool parseRobotSource(std::string_view text, Robot& out, std::string& error) {
  const auto source = parseRobotSource(text, error);
  if (!source) return false;
  // Reached only after a successful parse, so a failure leaves `out` as it was. The clearing is
  // needed because applyRobotFile leaves the lines beyond the given program alone, and those of
  // the previous robot would remain.
  for (auto& line : out.program) line.clear();
  applyRobotFile(source->data, out);
  return true;
}

std::string formatRobotSource(const RobotFileData& data) {
  std::string out;
  const auto values = data.attributes();
  for (std::size_t f = 0; f < Fields.size(); ++f) {
    out.append(Fields[f].key).append(": ").append(std::to_string(values[f])).append("\n");
  }
  if (!data.password.empty()) out.append("password: ").append(HiddenPassword).append("\n");
  out.append("program:\n");
  std::size_t count = data.program.size();
  while (count > 0 && data.program[count - 1].empty()) --count;
  for (std::size_t j = 0; j < count; ++j) out.append(data.program[j]).append("\n");
  return cp437ToUtf8(out);
}

}  // namespace kelvors
