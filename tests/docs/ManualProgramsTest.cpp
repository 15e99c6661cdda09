// Every program in the language manual is real. Each ```kelvors block of
// docs/language.md is a robot: a whole source (with "program:") or just
// program lines, which get a standard set of parts. Each fights the
// ready-made robot in the arena; a block followed by <!-- prints "TEXT" -->
// must start its PRINT output with TEXT, and a block marked ```kelvors wins
// must beat the ready-made robot in most of 100 battles. kelvors-robot check
// must find nothing in a block, except in one marked ```kelvors flawed,
// which shows a mistake on purpose and must be reported as an error.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "files/RobotLocate.h"
#include "files/RobotSource.h"
#include "match/ArenaRun.h"
#include "tests/support/ReadFile.h"

namespace kelvors {
namespace {

namespace fs = std::filesystem;

// One fenced program and the marks that decide which tests apply to it. prints has no value when
// no print note follows the block.
struct ManualBlock {
  int line = 0;  // of the opening fence in the manual
  bool wins = false;
  bool flawed = false;
  std::vector<std::string> lines;
  std::optional<std::string> prints;
};

using testing::readFile;

// A newline at the end of the text adds no empty last line: "a\nb\n" gives two lines.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Goes through the manual once with a single index. The inner loop moves that index on to the
// closing fence, so the lines of a program are never examined as fences themselves.
std::vector<ManualBlock> manualBlocks(const std::string& text) {
  const std::vector<std::string> lines = splitLines(text);
  std::vector<ManualBlock> blocks;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& fence = lines[i];
    // The match is on the start of the line, so an indented fence or one for another language is
    // passed over.
    if (fence.rfind("```kelvors", 0) != 0) continue;
    ManualBlock block;
    block.line = static_cast<int>(i + 1);
    // The fence marker is 10 characters long, three backticks and seven letters, and what remains
    // are the marks.
    std::istringstream words(fence.substr(10));
    for (std::string word; words >> word;) {
      if (word == "wins") {
        block.wins = true;
      } else if (word == "flawed") {
        block.flawed = true;
      } else {
        ADD_FAILURE() << "manual line " << block.line << ": unknown mark " << word;
      }
    }
    // Only a line that is exactly three backticks closes the block; if there is none, the block
    // runs to the end of the text.
    for (++i; i < lines.size() && lines[i] != "```"; ++i) block.lines.push_back(lines[i]);
    // The search for a print note uses its own index, so that a fence found there instead is still
    // seen by the outer loop.
    std::size_t next = i + 1;
    while (next < lines.size() && lines[next].empty()) ++next;
    const std::string marker = "<!-- prints \"";
    if (next < lines.size() && lines[next].rfind(marker, 0) == 0) {
      const std::string& note = lines[next];
      // The text ends at the last quote of the line, so quotes within it are kept, as are leading
      // spaces.
      block.prints = note.substr(marker.size(), note.rfind('"') - marker.size());
    }
    blocks.push_back(std::move(block));
  }
  return blocks;
}

// Each line is taken by value, so lowering its case does not alter the block. "Program:" counts,
// but the line must hold nothing else, not even a trailing space.
bool isWholeSource(const ManualBlock& block) {
  return std::any_of(block.lines.begin(), block.lines.end(), [](std::string line) {
    for (char& c : line) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return line == "program:";
  });
}

// Program lines alone get middling parts and exactly the memory they need.
std::string sourceOf(const ManualBlock& block) {
  std::string text;
  if (!isWholeSource(block)) {
    text = "armor: 20\nfirepower: 20\nmax cream: 10\nmax energy: 30\nmax rockets: 20\nrocket range: 10\n";
    // Blank lines count towards the memory as well. The fixed parts above add up to 110 points.
    text += "max memory: " + std::to_string(block.lines.size()) + "\nprogram:\n";
  }
  for (const std::string& line : block.lines) text += line + "\n";
  return text;
}

// The texts PRINT wrote for slot 2, in order, from the arena's log.
std::string printedBySlot2(const std::string& log) {
  std::string out;
  // This matches the raw log text, so it depends on the order of the keys and on there being no
  // spaces between them. If the log format changes, the result is simply empty.
  const std::string prefix = "\"slot\":2,\"event\":\"print\",\"text\":\"";
  for (const std::string& line : splitLines(log)) {
    const std::size_t at = line.find(prefix);
    if (at == std::string::npos) continue;
    const std::size_t from = at + prefix.size();
    // Cuts at the last quote of the line, which requires the text to be the last string in it.
    // Escapes are left as the log wrote them.
    out += line.substr(from, line.rfind('"') - from);
  }
  return out;
}

// An exitCode of -1 means that the command could not be started or did not exit normally, and it
// matches neither the 0 nor the 1 that the tests expect.
struct CheckRun {
  int exitCode = -1;
  std::string output;
};

// kelvors-robot check on a source text, written into the test's folder.
CheckRun checkSource(const std::string& name, const std::string& text) {
  {
    // The inner block closes the stream, so the whole text is on disk before the checker opens the
    // file.
    std::ofstream out(name, std::ios::binary);
    out << text;
  }
  // The pipe carries standard output only, so error output is redirected into it; otherwise the
  // messages could be missed.
  const std::string command = (fs::path(KELVORS_GAME_DIR) / "kelvors-robot").string() + " check " + name + " 2>&1";
  CheckRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  std::array<char, 512> buffer{};
  for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) run.output.append(buffer.data(), n);
  const int status = pclose(pipe);
  // pclose returns a wait status, from which the exit code must be extracted.
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class ManualPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    const auto computer = loadRobot((fs::path(KELVORS_GAME_DIR) / "COMPUTER.KEL").string(), error);
    ASSERT_TRUE(computer.has_value()) << error;
    computer_ = *computer;
    blocks_ = manualBlocks(readFile(fs::path(KELVORS_SOURCE_DIR) / "docs" / "language.md"));
  }

  Robot computer_;
  std::vector<ManualBlock> blocks_;
};

TEST_F(ManualPrograms, EachRunsAndPrintsWhatTheManualSays) {
  ASSERT_GE(blocks_.size(), 20u) << "the manual's programs were not found";
  for (const ManualBlock& block : blocks_) {
    SCOPED_TRACE("docs/language.md:" + std::to_string(block.line));
    ASSERT_FALSE(block.lines.empty());
    Robot robot;
    robot.name = "MANUAL";
    std::string error;
    ASSERT_TRUE(parseRobotSource(sourceOf(block), robot, error)) << error;
    for (std::size_t j = 1; j <= block.lines.size() && j < robot.program.size(); ++j) {
      EXPECT_LE(block.lines[j - 1].size(), static_cast<std::size_t>(LineMax));
    }
    match::ArenaOptions options;
    options.seed = 1;
    options.maxTurns = 300;
    options.log = true;
    std::ostringstream log;
    match::runArena({computer_, robot}, options, &log);
    if (block.prints) {
      const std::string printed = printedBySlot2(log.str());
      EXPECT_EQ(printed.substr(0, block.prints->size()), *block.prints) << "all it printed: " << printed;
    }
  }
}

TEST_F(ManualPrograms, CheckerFindsNothingButTheFlawsShownOnPurpose) {
  int flawed = 0;
  for (const ManualBlock& block : blocks_) {
    SCOPED_TRACE("docs/language.md:" + std::to_string(block.line));
    const CheckRun run = checkSource("block" + std::to_string(block.line) + ".txt", sourceOf(block));
    if (block.flawed) {
      ++flawed;
      // The exit code alone would not show why the checker complained, so the error text is
      // required as well.
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_NE(run.output.find(": error: "), std::string::npos) << run.output;
    } else {
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.output, "");
    }
  }
  EXPECT_GE(flawed, 1);
}

TEST_F(ManualPrograms, TheOnesMarkedToWinBeatComputer) {
  int marked = 0;
  for (const ManualBlock& block : blocks_) {
    if (!block.wins) continue;
    ++marked;
    SCOPED_TRACE("docs/language.md:" + std::to_string(block.line));
    ASSERT_TRUE(isWholeSource(block)) << "a winner needs its parts";
    Robot robot;
    robot.name = "MANUAL";
    std::string error;
    ASSERT_TRUE(parseRobotSource(sourceOf(block), robot, error)) << error;
    match::ArenaOptions options;
    options.battles = 100;
    options.seed = 7;
    options.jobs = 2;
    const match::ArenaResult result = match::runArena({computer_, robot}, options, nullptr);
    EXPECT_GT(result.robots[1].wins, 50);
  }
  EXPECT_GE(marked, 1);
}

TEST(ManualBlocks, FencesMarksAndPrintNotesAreFound) {
  const std::string text =
      "text\n```kelvors\nMove\n```\n\n<!-- prints \" A:1,\" -->\n```\nnot a robot\n```\n"
      "```kelvors wins\nprogram:\nFire\n```\n```kelvors flawed\nA = B+1\n```\n";
  const std::vector<ManualBlock> blocks = manualBlocks(text);
  ASSERT_EQ(blocks.size(), 3u);
  EXPECT_EQ(blocks[0].line, 2);
  EXPECT_EQ(blocks[0].lines, std::vector<std::string>{"Move"});
  EXPECT_EQ(blocks[0].prints, " A:1,");
  EXPECT_FALSE(isWholeSource(blocks[0]));
  EXPECT_EQ(sourceOf(blocks[0]).find("max memory: 1\n") != std::string::npos, true);
  EXPECT_TRUE(blocks[1].wins);
  EXPECT_TRUE(isWholeSource(blocks[1]));
  // The next fence follows at once, so there is no note here, and that fence must still be found
  // as the third block.
  EXPECT_FALSE(blocks[1].prints.has_value());
  EXPECT_FALSE(blocks[1].flawed);
  EXPECT_TRUE(blocks[2].flawed);
}

}  // namespace
}  // namespace kelvors
