#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/RobotFile.h"
#include "tests/support/RobotBuilder.h"

namespace kelvors {
namespace {

std::vector<std::string> splitCrLf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    EXPECT_NE(end, std::string::npos) << "last line not ended by CR LF";
    if (end == std::string::npos) break;
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

RobotFileData sample() {
  RobotFileData d;
  d.credits = 1;
  d.armor = 2;
  d.firepower = 3;
  d.maxCream = 4;
  d.maxEnergy = 5;
  d.maxMemory = 6;
  d.maxRockets = 7;
  d.rocketRange = 8;
  d.winnings = -9;
  d.password = " a b ";
  d.program = {"Move", "If Front = 87 Then Goto 1", "", "Fire"};
  return d;
}

// Builds a file by hand from plain lines, with a correct integrity number
// unless one is given.
std::string fileOf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\r\n";
  return out;
}

TEST(RobotFile, ScramblingReturnsEveryCodeForEveryKey) {
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  for (int key = 0; key < 256; ++key) {
    const std::string s = scrambleText(all, static_cast<std::uint8_t>(key));
    ASSERT_EQ(s.size(), all.size());
    for (int c = 0; c < 256; ++c) {
      const auto out = static_cast<unsigned char>(s[static_cast<std::size_t>(c)]);
      if (c <= 32) {
        ASSERT_EQ(out, c) << "key " << key;  // control codes and the blank stay put
      } else {
        ASSERT_GT(out, 32) << "key " << key << " code " << c;  // nothing else becomes one
      }
    }
    ASSERT_EQ(scrambleText(s, static_cast<std::uint8_t>(256 - key)), all) << "key " << key;
  }
}

TEST(RobotFile, ScramblingStepsOverTheLowCodes) {
  struct Case {
    const char* text;
    int key;
    const char* scrambled;
  };
  const Case cases[] = {
      {"AB z", 1, "BC {"},
      {"\xff", 1, "!"},    // 255 + 1 wraps to 0, then steps on up to 33
      {"\xfe", 2, "\""},   // 254 + 2 = 0, 2, ..., 32, 34
      {"A", 224, "!"},     // 65 - 32 = 33 lands just above
      {"!", 224, "\xe1"},  // 33 - 32 = 1, again: 225
      {"Move\tIt\x01", 3, "Pryh\tLw\x01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(scrambleText(c.text, static_cast<std::uint8_t>(c.key)), c.scrambled);
  }
}

TEST(RobotFile, IntegrityAndKeyStayFixedSoOldFilesKeepLoading) {
  // Files written by earlier builds carry these numbers; changing the
  // function would refuse every saved robot.
  EXPECT_EQ(integrityNumber({0, 0, 0, 0, 0, 0, 0, 0, 0}), -27896);
  EXPECT_EQ(integrityNumber({1, 2, 3, 4, 5, 6, 7, 8, -9}), 4720);
  EXPECT_EQ(integrityNumber({150, 0, 0, 0, 0, 0, 0, 0, 0}), -17946);
  EXPECT_EQ(scrambleKey(0), 1);
  EXPECT_EQ(scrambleKey(0x1234), 0x26 + 1);
  EXPECT_EQ(scrambleKey(static_cast<std::int16_t>(0xFF00)), 1);  // 255 folds to 0, key 1
  for (int v = -32768; v <= 32767; ++v) ASSERT_NE(scrambleKey(static_cast<std::int16_t>(v)), 0);
}

TEST(RobotFile, EverySingleChangeOfAnAttributeChangesTheIntegrity) {
  const std::array<std::int16_t, 9> base{150, 10, 20, 30, 40, 50, 60, 70, 3};
  const std::int16_t ref = integrityNumber(base);
  for (std::size_t f = 0; f < base.size(); ++f) {
    for (int delta : {1, -1, 2, 100, 256, -32768}) {
      auto changed = base;
      changed[f] = wrap16(changed[f] + delta);
      EXPECT_NE(integrityNumber(changed), ref) << "field " << f << " delta " << delta;
    }
  }
  auto swapped = base;
  std::swap(swapped[1], swapped[2]);  // armor and firepower lines exchanged
  EXPECT_NE(integrityNumber(swapped), ref);
}

TEST(RobotFile, LayoutIsHeaderNineValuesIntegrityPasswordAndProgram) {
  const RobotFileData d = sample();
  const std::string bytes = formatRobotFile(d);
  const auto lines = splitCrLf(bytes);
  const std::int16_t integrity = integrityNumber(d.attributes());
  const std::uint8_t key = scrambleKey(integrity);
  const std::vector<std::string> expected{
      std::string(RobotFileHeader),
      "1",
      "2",
      "3",
      "4",
      "5",
      "6",
      "7",
      "8",
      "-9",
      std::to_string(integrity),
      scrambleText(" a b ", key),
      scrambleText("Move", key),
      scrambleText("If Front = 87 Then Goto 1", key),
      "",
      scrambleText("Fire", key),
  };
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
  EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);  // no bare line feeds anywhere
  EXPECT_EQ(lines[11][0], ' ');                         // blanks keep their places
}

TEST(RobotFile, RecordFieldsGoToTheirLinesWithCreamBeforeEnergy) {
  const Robot r = testing::buildRobot({.name = "Ignored",
                                       .credits = 10,
                                       .armor = 11,
                                       .firepower = 12,
                                       .maxCream = 13,
                                       .maxEnergy = 14,
                                       .maxMemory = 15,
                                       .maxRockets = 16,
                                       .rocketRange = 17,
                                       .winnings = 18,
                                       .aim = 5});
  const auto lines = splitCrLf(formatRobotFile(r));
  ASSERT_EQ(lines.size(), 12u);  // no program: the file ends with the password
  for (int i = 1; i <= 9; ++i) EXPECT_EQ(lines[static_cast<std::size_t>(i)], std::to_string(9 + i));
  EXPECT_EQ(lines[11], "");
  EXPECT_EQ(formatRobotFile(r).find("Ignored"), std::string::npos);
}

TEST(RobotFile, ProgramLinesKeepTheirNumbersAndLoseTrailingBlanks) {
  const Robot r = testing::buildRobot({.password = "  pass word  ",
                                       .lines = {{1, "Move  "},
                                                 {2, "   "},  // only blanks: an empty line
                                                 {3, "Turn   Left"},
                                                 {5, "Fire"},
                                                 {7, "    "}}});  // the last line with anything in it, still written
  const auto lines = splitCrLf(formatRobotFile(r));
  ASSERT_EQ(lines.size(), 12u + 7u);
  const auto parsed = parseRobotFile(formatRobotFile(r));
  ASSERT_EQ(parsed.status, LoadStatus::Ok);
  EXPECT_EQ(parsed.data.password, "  pass word  ");
  EXPECT_EQ(parsed.data.program, (std::vector<std::string>{"Move", "", "Turn   Left", "", "Fire", "", ""}));
}

TEST(RobotFile, WriteThenReadGivesTheRobotBack) {
  const RobotFileData d = sample();
  const auto parsed = parseRobotFile(formatRobotFile(d));
  ASSERT_EQ(parsed.status, LoadStatus::Ok);
  EXPECT_EQ(parsed.data, d);

  RobotFileData wide;
  wide.credits = -32768;
  wide.winnings = 32767;
  wide.password = std::string(255, '\xdb');
  for (int j = 0; j < 100; ++j) wide.program.push_back(std::string(40, static_cast<char>('!' + j)));
  const auto back = parseRobotFile(formatRobotFile(wide));
  ASSERT_EQ(back.status, LoadStatus::Ok);
  EXPECT_EQ(back.data, wide);
}

TEST(RobotFile, NumberConversionOfTheReader) {
  struct Case {
    const char* text;
    std::int16_t value;
  };
  const Case cases[] = {
      {"150", 150},      {"-3", -3},        {"+7", 7},    {" 5", 5},     {"   -12", -12},
      {"5 ", 0},         {"abc", 0},        {"", 0},      {"-", 0},      {"+", 0},
      {"$", 0},          {"$1F", 31},       {"$ff", 255}, {"-$10", -16}, {"$FFFF", -1},
      {"32768", -32768}, {"65537", 1},      {"1x", 0},    {"12-3", 0},   {"999999999", -13825},
      {"--1", 0},        {"$FFFFFFFF", -1}, {"0", 0},     {"007", 7},    {"1.5", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(convertNumber(c.text), c.value) << '"' << c.text << '"';
}

TEST(RobotFile, ReaderCutsLongLinesAndStopsAfterAHundredProgramLines) {
  const std::array<std::int16_t, 9> values{1234, 0, 0, 0, 0, 0, 0, 0, 0};
  const std::int16_t integrity = integrityNumber(values);
  std::vector<std::string> lines{
      std::string(300, 'H'),     "123400000",          "0", "0", "0", "0", "0", "0", "0", "0",
      std::to_string(integrity), std::string(300, 'P')};
  // A line of ten digits: only the first nine count.
  lines[1] = "1234000001";
  // Its low 16 bits are 123400000 mod 65536.
  const std::array<std::int16_t, 9> cut{wrap16(123400000), 0, 0, 0, 0, 0, 0, 0, 0};
  lines[10] = std::to_string(integrityNumber(cut));
  for (int j = 0; j < 105; ++j) lines.push_back(std::string(45, static_cast<char>('A' + j % 26)));
  const auto parsed = parseRobotFile(fileOf(lines));
  ASSERT_EQ(parsed.status, LoadStatus::Ok);
  EXPECT_EQ(parsed.data.credits, wrap16(123400000));
  const std::uint8_t key = static_cast<std::uint8_t>(256 - scrambleKey(integrityNumber(cut)));
  EXPECT_EQ(parsed.data.password, scrambleText(std::string(255, 'P'), key));
  ASSERT_EQ(parsed.data.program.size(), 100u);
  EXPECT_EQ(parsed.data.program[0], scrambleText(std::string(40, 'A'), key));
  EXPECT_EQ(parsed.data.program[99], scrambleText(std::string(40, static_cast<char>('A' + 99 % 26)), key));

  // The checker reads the program as written: every line whole.
  const auto whole = parseRobotFile(fileOf(lines), ProgramReading::AsWritten);
  ASSERT_EQ(whole.status, LoadStatus::Ok);
  ASSERT_EQ(whole.data.program.size(), 105u);
  EXPECT_EQ(whole.data.program[104], scrambleText(std::string(45, static_cast<char>('A' + 104 % 26)), key));
  EXPECT_EQ(whole.data.password, parsed.data.password);
}

TEST(RobotFile, FileEndingEarlyOrEditedIsABadFormat) {
  const RobotFileData d = sample();
  const std::string good = formatRobotFile(d);
  const auto lines = splitCrLf(good);

  // Header and nine lines: the integrity line is missing.
  EXPECT_EQ(parseRobotFile(fileOf({lines.begin(), lines.begin() + 10})).status, LoadStatus::BadFormat);
  EXPECT_EQ(parseRobotFile("").status, LoadStatus::BadFormat);
  EXPECT_EQ(parseRobotFile("header only\r\n").status, LoadStatus::BadFormat);

  // Ending right after line 11: no password, no program.
  const auto shortFile = parseRobotFile(fileOf({lines.begin(), lines.begin() + 11}));
  ASSERT_EQ(shortFile.status, LoadStatus::Ok);
  EXPECT_EQ(shortFile.data.password, "");
  EXPECT_TRUE(shortFile.data.program.empty());
  EXPECT_EQ(shortFile.data.credits, 1);

  // Any attribute line or the integrity line edited by hand.
  for (std::size_t i = 1; i <= 10; ++i) {
    for (const char* edit : {"99", "0", "", "x", " 1 "}) {
      auto edited = lines;
      if (edited[i] == edit) continue;
      edited[i] = edit;
      EXPECT_EQ(parseRobotFile(fileOf(edited)).status, LoadStatus::BadFormat) << "line " << i + 1 << " " << edit;
    }
  }
  // The same value written another way is the same value.
  auto respelled = lines;
  respelled[1] = "+1";
  respelled[2] = "$2";
  EXPECT_EQ(parseRobotFile(fileOf(respelled)).status, LoadStatus::Ok);
  // The password and program lines are not guarded: they read as other text.
  auto scribbled = lines;
  scribbled[12] = "XXXX";
  const auto other = parseRobotFile(fileOf(scribbled));
  ASSERT_EQ(other.status, LoadStatus::Ok);
  EXPECT_NE(other.data.program[0], "Move");
}

TEST(RobotFile, ALineBeyondTheBoundIsNoRobotFileAndNothingPastTheLimitCounts) {
  const RobotFileData d = sample();
  const auto lines = splitCrLf(formatRobotFile(d));
  constexpr std::size_t bound = RobotFileLineBound;
  // A line made as long as the bound keeps what the reader takes of it: a
  // number line its first nine characters, so the number is written with
  // leading zeros there.
  auto stretch = [](std::string line, bool number) {
    if (number) {
      const bool negative = line[0] == '-';
      const std::string digits = negative ? line.substr(1) : line;
      line = (negative ? "-" : "") + std::string(8 - digits.size() + (negative ? 0 : 1), '0') + digits;
    }
    return line + std::string(bound - line.size(), number ? 'x' : ' ');
  };
  // Every line the reader takes may be as long as the bound, not longer:
  // header, a number line, the password and a program line.
  for (const std::size_t at : {std::size_t{0}, std::size_t{3}, std::size_t{11}, std::size_t{13}}) {
    SCOPED_TRACE(at);
    auto longest = lines;
    longest[at] = stretch(longest[at], at >= 1 && at <= 10);
    const auto parsed = parseRobotFile(fileOf(longest));
    ASSERT_EQ(parsed.status, LoadStatus::Ok);
    EXPECT_EQ(parsed.data.credits, d.credits);
    auto over = longest;
    over[at] += " ";
    EXPECT_EQ(parseRobotFile(fileOf(over)).status, LoadStatus::BadFormat);
    EXPECT_EQ(parseRobotFile(fileOf(over), ProgramReading::AsWritten).status, LoadStatus::BadFormat);
  }

  // The largest file the reader can need, and more behind it: the answer
  // comes from the first RobotFileReadLimit bytes alone.
  std::vector<std::string> full;
  for (std::size_t i = 0; i < 12; ++i) full.push_back(stretch(lines[i], i >= 1 && i <= 10));
  for (int j = 0; j < ProgramLines; ++j) full.push_back(stretch(lines[12], false));
  const std::string biggest = fileOf(full);
  ASSERT_EQ(biggest.size(), RobotFileReadLimit);
  const std::vector<std::string> tails{"", std::string(100000, 'x'), std::string(100000, '\0'), "\r\n\r\n"};
  for (const std::string& tail : tails) {
    const auto whole = parseRobotFile(biggest + tail);
    ASSERT_EQ(whole.status, LoadStatus::Ok);
    EXPECT_EQ(whole.data.program.size(), 100u);
    EXPECT_EQ(whole.data, parseRobotFile(std::string_view(biggest + tail).substr(0, RobotFileReadLimit)).data);
  }
  // A file that is one endless line is refused within the limit.
  const std::string endless(3 * RobotFileReadLimit, '\0');
  EXPECT_EQ(parseRobotFile(std::string_view(endless).substr(0, RobotFileReadLimit)).status, LoadStatus::BadFormat);
  EXPECT_EQ(parseRobotFile(endless).status, LoadStatus::BadFormat);

  // The checker's lines past the hundredth are not the game's and may be
  // any length.
  auto past = full;
  past.push_back(std::string(2 * bound, 'Z'));
  const auto written = parseRobotFile(fileOf(past), ProgramReading::AsWritten);
  ASSERT_EQ(written.status, LoadStatus::Ok);
  EXPECT_EQ(written.data.program.size(), 101u);
}

TEST(RobotFile, OtherLineEndsAndAnEndOfFileMarkAreRead) {
  const RobotFileData d = sample();
  std::string bytes = formatRobotFile(d);
  std::string lf, cr;
  for (char c : bytes) {
    if (c != '\r') lf.push_back(c);
    if (c != '\n') cr.push_back(c);
  }
  EXPECT_EQ(parseRobotFile(lf).data, d);
  EXPECT_EQ(parseRobotFile(cr).data, d);
  std::string marked = bytes + "\x1a";
  EXPECT_EQ(parseRobotFile(marked).data, d);
  // No line end after the last line.
  EXPECT_EQ(parseRobotFile(bytes.substr(0, bytes.size() - 2)).data, d);
}

TEST(RobotFile, ApplyFillsOnlyWhatTheFileHolds) {
  Robot r = testing::buildRobot({.name = "Tank", .x = 4, .aim = 6, .lines = {{3, "left over"}, {9, "also left"}}});
  RobotFileData d = sample();
  d.program = {"Move", "Fire"};
  applyRobotFile(d, r);
  EXPECT_EQ(r.inUse, 1);
  EXPECT_EQ(r.name, "Tank");
  EXPECT_EQ(r.aim, 6);
  EXPECT_EQ(r.x, 4);
  EXPECT_EQ(r.credits, 1);
  EXPECT_EQ(r.maxCream, 4);
  EXPECT_EQ(r.maxEnergy, 5);
  EXPECT_EQ(r.winnings, -9);
  EXPECT_EQ(r.password, " a b ");
  EXPECT_EQ(r.program[1], "Move");
  EXPECT_EQ(r.program[2], "Fire");
  EXPECT_EQ(r.program[3], "left over");  // the reader never clears lines it does not read
  EXPECT_EQ(r.program[9], "also left");
}

TEST(RobotFile, MessagesAndFileNames) {
  EXPECT_EQ(loadStatusMessage(LoadStatus::NotFound), "File not found!");
  EXPECT_EQ(loadStatusMessage(LoadStatus::BadFormat), "Bad file format!");
  EXPECT_EQ(loadStatusMessage(LoadStatus::WrongFormat), "Wrong file format!");
  EXPECT_EQ(robotFileName("Tank"), "Tank.KEL");
  EXPECT_EQ(robotFileName(" a b"), " a b.KEL");
}

}  // namespace
}  // namespace kelvors
