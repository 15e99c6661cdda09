#include "files/ReplayFile.h"

#include <charconv>
#include <limits>

#include "files/RobotFile.h"
#include "files/RobotLocate.h"
#include "files/RobotSource.h"
#include "platform/TextQuote.h"

namespace kelvors {

namespace {

constexpr char Hex[] = "0123456789abcdef";

// A blank inside a name would split it into two fields, so "A b" is written "A%20b". The percent
// sign is escaped too, as decodeName takes it for the start of an escape.
std::string encodeName(std::string_view name) {
  std::string out;
  for (char ch : name) {
    // Where char is signed, a byte above 127 would be negative and c >> 4 would index before the
    // start of Hex.
    const auto c = static_cast<unsigned char>(ch);
    if (c > ' ' && c < 127 && c != '%') {
      out += ch;
    } else {
      out += '%';
      out += Hex[c >> 4];
      out += Hex[c & 15];
    }
  }
  // An empty name still needs a field of its own.
  return out.empty() ? std::string("%") : out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> decodeName(std::string_view text) {
  // Tested before the loop, which would refuse a lone "%" as an escape without its digits.
  if (text == "%") return std::string();
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text: "%4" has size 2, so at i = 0 the test 2 >= 2 refuses
    // it.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hexDigit(text[i + 1]);
    const int low = hexDigit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    // Skips the two digits; the loop's own step passes the percent sign.
    i += 2;
  }
  return out;
}

// Reads two digits a byte, the high one first: "4b" gives 4 * 16 + 11 = 75, the letter K. An odd
// count or a character that is no digit refuses the whole text, while an empty text gives an empty
// string.
std::optional<std::string> decodeHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = hexDigit(text[i]);
    const int low = hexDigit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
  }
  return out;
}

// The fields are views into the line, so they last no longer than the text being parsed. A run of
// blanks separates like a single one, and blanks at either end add no empty field.
std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && line[pos] == ' ') ++pos;
    const std::size_t start = pos;
    while (pos < line.size() && line[pos] != ' ') ++pos;
    if (pos > start) out.push_back(line.substr(start, pos - start));
  }
  return out;
}

// The range is checked on the wide value before the cast, so 256 for a limit of 255 is refused and
// not wrapped to 0. On failure `out` keeps its old value.
template <typename T>
bool number(std::string_view text, T& out, long long min, long long max) {
  long long value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end pointer must reach the end of the text, or "12x" would pass as 12. A number too large
  // for long long comes back as an error code.
  if (text.empty() || result.ec != std::errc{} || result.ptr != text.data() + text.size()) return false;
  if (value < min || value > max) return false;
  out = static_cast<T>(value);
  return true;
}

constexpr long long U32Max = std::numeric_limits<std::uint32_t>::max();

// These words must stay the ones parseReplay compares with. Draw leaves the switch for the last
// return, which also gives the function a result for a value outside the enum.
std::string_view endName(BattleEnd end) {
  switch (end) {
    case BattleEnd::Winner:
      return "winner";
    case BattleEnd::Stopped:
      return "stopped";
    case BattleEnd::Draw:
      break;
  }
  return "draw";
}

}  // namespace

std::string formatReplay(const Replay& replay) {
  std::string out(ReplayHeader);
  out += '\n';
  out += replay.fromGame ? "origin game\n" : "origin arena\n";
  out += "seed " + std::to_string(replay.seed) + "\n";
  out += "max-turns " + std::to_string(replay.maxTurns) + "\n";
  out += "barriers " + std::to_string(replay.barriers) + "\n";
  out += replay.soundOn ? "sound on\n" : "sound off\n";
  for (std::size_t i = 0; i < replay.robots.size(); ++i) {
    const ReplayRobot& r = replay.robots[i];
    // The slot is the robot's place in the vector plus 1, the same count parseReplay checks.
    out += "robot " + std::to_string(i + 1);
    // `empty` is tested first, so the kind of an empty slot is not written.
    out += r.empty ? " empty " : r.kind == RobotFileKind::RobotFile ? " file " : " source ";
    out += std::to_string(r.aim) + " " + std::to_string(r.lastKey) + " " + encodeName(r.name) + " ";
    // Fills the bytes field, so that the line has the seven fields the parser asks for.
    if (r.empty) out += '-';
    for (char ch : r.bytes) {
      const auto c = static_cast<unsigned char>(ch);
      out += Hex[c >> 4];
      out += Hex[c & 15];
    }
    out += '\n';
  }
  for (const ReplayBattle& b : replay.battles) {
    out += "battle " + std::to_string(b.number) + " " + std::to_string(b.rng) + " ";
    out += endName(b.end);
    out += " " + std::to_string(b.winnerSlot) + " " + std::to_string(b.turns) + "\n";
    // Finals and keys follow their own battle line, because the parser accepts them just for the
    // latest battle.
    for (const RobotEnd& e : b.finals) {
      out += "final " + std::to_string(b.number) + " " + std::to_string(e.slot) + " " + (e.alive ? "1 " : "0 ") +
             std::to_string(e.energy) + " " + std::to_string(e.x) + " " + std::to_string(e.y) + "\n";
    }
    for (const BattleKey& k : b.keys) {
      out += "key " + std::to_string(b.number) + " " + std::to_string(k.turn) + " " + std::to_string(k.first) + " " +
             std::to_string(k.second) + "\n";
    }
  }
  return out;
}

std::optional<Replay> parseReplay(std::string_view text, std::string& error) {
  Replay replay;
  bool headerSeen = false;
  int lineNumber = 0;
  auto fail = [&](std::string_view why) {
    error = "line " + std::to_string(lineNumber) + ": " + std::string(why);
    return std::nullopt;
  };
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!headerSeen) {
      if (line != ReplayHeader) return fail("not a Kelvors replay file");
      headerSeen = true;
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string_view> f = fields(line);
    // A line of blanks holds no item at all.
    if (f.empty()) return fail("a line of blanks");
    const std::string_view what = f[0];
    if (what == "origin" && f.size() == 2 && (f[1] == "arena" || f[1] == "game")) {
      replay.fromGame = f[1] == "game";
    } else if (what == "seed" && f.size() == 2) {
      if (!number(f[1], replay.seed, 0, U32Max)) return fail("bad seed");
    } else if (what == "max-turns" && f.size() == 2) {
      if (!number(f[1], replay.maxTurns, 1, ReplayMaxTurns)) return fail("bad max-turns");
    } else if (what == "barriers" && f.size() == 2) {
      if (!number(f[1], replay.barriers, 0, 255)) return fail("bad barriers");
    } else if (what == "sound" && f.size() == 2 && (f[1] == "on" || f[1] == "off")) {
      replay.soundOn = f[1] == "on";
    } else if (what == "robot" && f.size() == 7) {
      ReplayRobot r;
      std::size_t slot = 0;
      if (!number(f[1], slot, 1, RosterSize) || slot != replay.robots.size() + 1) return fail("robots out of order");
      if (f[2] != "file" && f[2] != "source" && f[2] != "empty") return fail("unknown robot kind");
      r.kind = f[2] == "file" ? RobotFileKind::RobotFile : RobotFileKind::Source;
      r.empty = f[2] == "empty";
      if (!number(f[3], r.aim, 0, 7)) return fail("bad aim");
      if (!number(f[4], r.lastKey, -32768, 32767)) return fail("bad lastkey");
      std::optional<std::string> name = decodeName(f[5]);
      // An empty slot has no bytes: "-" and nothing else, as it is written.
      if (r.empty != (f[6] == "-")) return fail("bad robot name or bytes");
      std::optional<std::string> bytes = r.empty ? std::optional<std::string>("") : decodeHex(f[6]);
      if (!name || !bytes) return fail("bad robot name or bytes");
      r.name = std::move(*name);
      r.bytes = std::move(*bytes);
      replay.robots.push_back(std::move(r));
    } else if (what == "battle" && f.size() == 6) {
      ReplayBattle b;
      if (!number(f[1], b.number, 1, ReplayMaxBattles) || b.number != static_cast<int>(replay.battles.size()) + 1)
        return fail("battles out of order");
      if (!number(f[2], b.rng, 0, U32Max)) return fail("bad random state");
      if (f[3] == "winner") {
        b.end = BattleEnd::Winner;
      } else if (f[3] == "draw") {
        b.end = BattleEnd::Draw;
      } else if (f[3] == "stopped") {
        b.end = BattleEnd::Stopped;
      } else {
        return fail("bad battle end");
      }
      if (!number(f[4], b.winnerSlot, 0, RosterSize)) return fail("bad winner slot");
      if (!number(f[5], b.turns, 0, ReplayMaxTurns)) return fail("bad turns");
      replay.battles.push_back(std::move(b));
    } else if (what == "final" && f.size() == 7) {
      RobotEnd e;
      int battle = 0;
      int alive = 0;
      if (!number(f[1], battle, 1, std::numeric_limits<int>::max()) ||
          battle != static_cast<int>(replay.battles.size()))
        return fail("final of another battle");
      if (!number(f[2], e.slot, 1, RosterSize) || !number(f[3], alive, 0, 1) ||
          !number(f[4], e.energy, -32768, 32767) || !number(f[5], e.x, 0, 255) || !number(f[6], e.y, 0, 255))
        return fail("bad final");
      e.alive = alive == 1;
      replay.battles.back().finals.push_back(e);
    } else if (what == "key" && f.size() == 5) {
      BattleKey k;
      int battle = 0;
      if (!number(f[1], battle, 1, std::numeric_limits<int>::max()) ||
          battle != static_cast<int>(replay.battles.size()))
        return fail("key of another battle");
      std::vector<BattleKey>& keys = replay.battles.back().keys;
      if (!number(f[2], k.turn, 0, ReplayMaxTurns) || (!keys.empty() && k.turn < keys.back().turn))
        return fail("keys out of order");
      if (!number(f[3], k.first, 0, 255) || !number(f[4], k.second, 0, 255)) return fail("bad key");
      keys.push_back(k);
    } else {
      return fail("unknown item " + quoteStart(what));
    }
  }
  if (!headerSeen) {
    error = "not a Kelvors replay file";
    return std::nullopt;
  }
  if (replay.robots.empty()) {
    error = "no robot in the replay";
    return std::nullopt;
  }
  return replay;
}

std::optional<Robot> replayRobotRecord(const ReplayRobot& robot, std::string& error) {
  Robot record;
  if (robot.empty) {
    record.name = robot.name;
    record.aim = robot.aim;
    record.lastKey = robot.lastKey;
    return record;
  }
  std::string reason;
  std::optional<Robot> made = robotFromBytes(robot.kind, robot.bytes, robot.name, reason);
  if (!made) {
    error = robot.name + ": " + reason;
    return std::nullopt;
  }
  record = std::move(*made);
  record.name = robot.name;
  record.aim = robot.aim;
  record.lastKey = robot.lastKey;
  record.inUse = 1;
  return record;
}

// The kind is RobotFile even for a robot that was loaded from a source text, because the bytes are
// made anew from the record. An empty slot gets no bytes.
ReplayRobot replayRobotOf(const Robot& robot) {
  ReplayRobot r;
  r.name = robot.name;
  r.empty = robot.inUse == 0;
  r.kind = RobotFileKind::RobotFile;
  if (!r.empty) r.bytes = formatRobotFile(robot);
  r.aim = robot.aim;
  r.lastKey = robot.lastKey;
  return r;
}

}  // namespace kelvors
