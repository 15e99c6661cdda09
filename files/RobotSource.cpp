#include "files/RobotSource.h"

#include <array>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvors {

namespace {

// In file order, which is also the order "show" writes them in.
constexpr const auto& Fields = PartsOf<RobotFileData>;

std::vector<std::string_view> splitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return lines;
}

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
    if (value > 32768) return std::nullopt;
  }
  if (negative) value = -value;
  if (value > 32767) return std::nullopt;
  return static_cast<std::int16_t>(value);
}

bool fail(SourceError& error, std::size_t lineIndex, std::string_view message) {
  error.line = static_cast<int>(lineIndex + 1);
  error.message = std::string(message);
  return false;
}

}  // namespace

std::optional<RobotSource> readRobotSource(std::string_view text, ProgramReading reading, SourceError& error) {
  const bool whole = reading == ProgramReading::AsWritten;
  RobotSource source;
  RobotFileData& d = source.data;
  const std::vector<std::string_view> lines = splitLines(text);
  std::array<bool, RobotFileAttributes> seen{};
  bool passwordSeen = false;

  std::size_t i = 0;
  bool inProgram = false;
  for (; i < lines.size() && !inProgram; ++i) {
    const std::string_view line = trimBlanks(lines[i]);
    // A '#' line before "program:" is the author's note; after it every
    // line belongs to the program, where '#' is an ordinary character.
    if (line.empty() || line.front() == '#') continue;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      fail(error, i, "expected \"name: value\" or \"program:\", found \"" + std::string(line) + "\"");
      return std::nullopt;
    }
    const std::string key = lowerCase(trimBlanks(line.substr(0, colon)));
    if (key == "program") {
      if (!trimBlanks(line.substr(colon + 1)).empty()) {
        fail(error, i, "\"program:\" stands alone; the program starts on the next line");
        return std::nullopt;
      }
      inProgram = true;
      source.firstProgramLine = static_cast<int>(i + 2);
      continue;
    }
    if (key == "password") {
      if (passwordSeen) {
        fail(error, i, "password given twice");
        return std::nullopt;
      }
      passwordSeen = true;
      // The password keeps its blanks: only the one blank after the colon
      // is the layout's. The raw line is used because trimming would eat
      // blanks that belong to it.
      std::string_view raw = lines[i];
      raw.remove_prefix(raw.find(':') + 1);
      if (!raw.empty() && raw.front() == ' ') raw.remove_prefix(1);
      if (hasControlCharacter(raw)) {
        fail(error, i, "the password holds a tab or another control character");
        return std::nullopt;
      }
      if (raw.size() > PasswordMax) {
        fail(error, i, "the password is longer than 255 characters");
        return std::nullopt;
      }
      if (raw == HiddenPassword) {
        source.hiddenPasswordLine = static_cast<int>(i + 1);
      } else {
        d.password = std::string(raw);
      }
      continue;
    }
    bool known = false;
    for (std::size_t f = 0; f < Fields.size(); ++f) {
      if (key != Fields[f].key) continue;
      known = true;
      if (seen[f]) {
        fail(error, i, std::string(Fields[f].key) + " given twice");
        return std::nullopt;
      }
      seen[f] = true;
      source.attributeLines[f] = static_cast<int>(i + 1);
      const auto value = parseNumber(trimBlanks(line.substr(colon + 1)));
      if (!value) {
        fail(error, i, std::string(Fields[f].key) + " needs a whole number from -32768 to 32767");
        return std::nullopt;
      }
      d.*Fields[f].field = *value;
    }
    if (!known) {
      fail(error, i, "unknown entry \"" + key + "\"");
      return std::nullopt;
    }
  }

  // Program lines; empty lines at the very end carry nothing and are
  // dropped, so a source may end with blank lines.
  std::size_t lastText = i;
  for (std::size_t k = i; k < lines.size(); ++k) {
    if (!trimBlanks(lines[k]).empty()) lastText = k + 1;
  }
  for (std::size_t k = i; k < lastText; ++k) {
    std::string_view line = lines[k];
    while (!line.empty() && line.back() == ' ') line.remove_suffix(1);
    if (!whole && d.program.size() == static_cast<std::size_t>(ProgramLines)) {
      fail(error, k, "more than 100 program lines");
      return std::nullopt;
    }
    if (hasControlCharacter(line)) {
      fail(error, k, "program line holds a tab or another control character");
      return std::nullopt;
    }
    if (!whole && line.size() > LineMax) {
      fail(error, k, "program line is " + std::to_string(line.size()) + " characters long, at most 40 are allowed");
      return std::nullopt;
    }
    d.program.emplace_back(line);
  }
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
  return out;
}

}  // namespace kelvors
