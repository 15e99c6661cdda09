// A handful of whole screens of the real program, compared whole with the
// grids kept in tests/game/golden: the text screens as their characters and
// attributes, the graphics screens as one hex digit of colour per pixel. A
// change anywhere on them shows here as rows and columns, not as a missing
// word. After an intended change, rewrite the grids with
//   KELVORS_UPDATE_GOLDEN=1 build/test/test_game --gtest_filter='GoldenScreens.*'
// and read the difference in git before committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"

namespace kelvors {
namespace {

using namespace gamerun;

const fs::path GoldenDir = fs::path(KELVORS_SOURCE_DIR) / "tests" / "game" / "golden";

bool updating() {
  const char* update = std::getenv("KELVORS_UPDATE_GOLDEN");
  return update != nullptr && std::string(update) == "1";
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// A row cut into the cells of its grid: UTF-8 characters, or fixed groups
// of `width` bytes (an attribute is two hex digits and a blank).
std::vector<std::string> cellsOf(const std::string& row, int width) {
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < row.size();) {
    std::size_t n = static_cast<std::size_t>(width);
    if (width == 0) {
      n = 1;
      while (i + n < row.size() && (static_cast<unsigned char>(row[i + n]) & 0xC0) == 0x80) ++n;
    }
    cells.push_back(row.substr(i, n));
    i += n;
  }
  return cells;
}

// The rows that differ, each with the stretch of cells around its first and
// last difference and a caret under every cell that differs.
std::string gridDiff(const std::string& expected, const std::string& actual, int cellWidth) {
  const std::vector<std::string> want = linesOf(expected);
  const std::vector<std::string> got = linesOf(actual);
  std::ostringstream diff;
  if (want.size() != got.size()) diff << want.size() << " rows expected, " << got.size() << " shown\n";
  int shown = 0;
  for (std::size_t row = 0; row < std::max(want.size(), got.size()); ++row) {
    const auto a = cellsOf(row < want.size() ? want[row] : "", cellWidth);
    const auto b = cellsOf(row < got.size() ? got[row] : "", cellWidth);
    std::size_t first = std::string::npos, last = 0;
    for (std::size_t c = 0; c < std::max(a.size(), b.size()); ++c) {
      if (c >= a.size() || c >= b.size() || a[c] != b[c]) {
        first = std::min(first, c);
        last = c;
      }
    }
    if (first == std::string::npos) continue;
    if (++shown > 12) {
      diff << "... and more rows\n";
      break;
    }
    const std::size_t from = first > 4 ? first - 4 : 0;
    const std::size_t to = std::min(std::max(a.size(), b.size()), std::min(last + 5, from + 60));
    std::string wantPart, gotPart, marks;
    for (std::size_t c = from; c < to; ++c) {
      const std::string x = c < a.size() ? a[c] : " ";
      const std::string y = c < b.size() ? b[c] : " ";
      wantPart += x;
      gotPart += y;
      marks += std::string(static_cast<std::size_t>(cellWidth == 0 ? 1 : cellWidth), x == y ? ' ' : '^');
    }
    diff << "row " << row + 1 << ", cells " << first + 1 << " to " << last + 1 << ":\n"
         << "  expected |" << wantPart << "|\n"
         << "  shown    |" << gotPart << "|\n"
         << "            " << marks << "\n";
  }
  return diff.str();
}

// A graphics snapshot as 350 rows of 640 hex digits, one colour a pixel.
std::string pixelGrid(const GameRun& run, const std::string& snap) {
  const Screen s = screen(run, snap);
  std::string grid;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) grid += "0123456789ABCDEF?"[s.at(x, y) < 0 ? 16 : s.at(x, y)];
    grid += '\n';
  }
  return grid;
}

void expectGolden(const std::string& file, const std::string& actual, int cellWidth) {
  const fs::path golden = GoldenDir / file;
  if (updating()) {
    std::ofstream(golden, std::ios::binary) << actual;
    return;
  }
  ASSERT_TRUE(fs::exists(golden)) << golden << " is missing; see the top of GoldenScreensTest.cpp";
  const std::string expected = readFile(golden);
  EXPECT_TRUE(expected == actual) << file << " differs from the golden grid:\n"
                                  << gridDiff(expected, actual, cellWidth);
}

void expectTextScreen(const GameRun& run, const std::string& snap) {
  ASSERT_TRUE(fs::exists(run.dir / (snap + ".txt"))) << snap << " is not a text screen";
  expectGolden(snap + ".txt", readFile(run.dir / (snap + ".txt")), 0);
  expectGolden(snap + ".attr", readFile(run.dir / (snap + ".attr")), 3);
}

void expectGraphicsScreen(const GameRun& run, const std::string& snap) {
  ASSERT_TRUE(run.has(snap)) << snap;
  EXPECT_FALSE(fs::exists(run.dir / (snap + ".txt"))) << snap << " is a graphics screen";
  expectGolden(snap + ".pixels", pixelGrid(run, snap), 1);
}

TEST(GoldenScreens, TitleFactoryOptionsEditScreenAndStatistics) {
  const GameRun run = runGame("golden", R"(wait 200
snap title
Enter
wait 300
f
wait 200
snap factory
o
wait 200
snap options
Esc
wait 200
m
text TANK
Enter
Enter
wait 200
snap edit
Esc
wait 200
X
wait 300
b
wait 300
snap statistics
)");
  ASSERT_EQ(run.exitCode, 3) << readFile(run.dir / "stderr.txt");
  expectGraphicsScreen(run, "title");
  expectTextScreen(run, "factory");
  expectTextScreen(run, "options");
  expectTextScreen(run, "edit");
  expectGraphicsScreen(run, "statistics");
}

// The diff names the row and the cells, and marks what differs.
TEST(GoldenScreens, DiffShowsRowsAndCells) {
  const std::string diff = gridDiff("abc\nxyz\n", "abc\nxQz\n", 1);
  EXPECT_EQ(diff, "row 2, cells 2 to 2:\n  expected |xyz|\n  shown    |xQz|\n             ^ \n");
  EXPECT_NE(gridDiff("1F 07\n", "1F 4E\n", 3).find("cells 2 to 2"), std::string::npos);
  EXPECT_NE(gridDiff("╔═╗\n", "╔╗╗\n", 0).find("cells 2 to 2"), std::string::npos);
  EXPECT_EQ(gridDiff("same\n", "same\n", 1), "");
}

}  // namespace
}  // namespace kelvors
