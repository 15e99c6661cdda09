// Running the real kelvors program as a child process in the headless
// host, driven by a key script: its exit code, its standard output and the
// snapshots of its screens.
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Palette.h"
#include "tests/support/ScratchFolder.h"

namespace kelvors::gamerun {

namespace fs = std::filesystem;

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct GameRun {
  int exitCode = -1;
  std::string out;
  fs::path dir;

  bool has(const std::string& snap) const { return fs::exists(dir / (snap + ".png")); }
  // Row `row` (1-based) of a text snapshot.
  std::string row(const std::string& snap, int row) const {
    std::istringstream lines(readFile(dir / (snap + ".txt")));
    std::string line;
    for (int i = 0; i < row && std::getline(lines, line); ++i) {
    }
    return line;
  }
  bool shows(const std::string& snap, const std::string& text) const {
    return readFile(dir / (snap + ".txt")).find(text) != std::string::npos;
  }
  // The screen column (1-based) where `text` starts in row `row` of a text
  // snapshot, 0 when it is not there. The snapshot is UTF-8, so columns are
  // counted in characters.
  int columnOf(const std::string& snap, int row, const std::string& text) const {
    const std::string line = this->row(snap, row);
    const std::size_t at = line.find(text);
    if (at == std::string::npos) return 0;
    int column = 1;
    for (std::size_t i = 0; i < at; ++i) {
      if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ++column;
    }
    return column;
  }
  // The attribute of the cell (column, row), 1-based, from a snapshot's .attr.
  int attrAt(const std::string& snap, int column, int row) const {
    std::istringstream lines(readFile(dir / (snap + ".attr")));
    std::string line;
    for (int i = 0; i < row && std::getline(lines, line); ++i) {
    }
    const std::size_t at = static_cast<std::size_t>(column - 1) * 3;
    return at + 2 <= line.size() ? std::stoi(line.substr(at, 2), nullptr, 16) : -1;
  }
};

// The names the factory's roster strip shows for slots 1 to 5.
inline std::vector<std::string> rosterStrip(const GameRun& run, const std::string& snap) {
  const std::string rows = run.row(snap, 4) + " " + run.row(snap, 5);
  std::vector<std::string> names;
  for (int slot = 1; slot <= 5; ++slot) {
    const std::string label = "Kelvor #" + std::to_string(slot) + ":";
    const std::size_t at = rows.find(label);
    if (at == std::string::npos) {
      names.push_back("?");
      continue;
    }
    const std::size_t from = at + label.size();
    names.push_back(rows.substr(from, rows.find(' ', from) - from));
  }
  return names;
}

enum class Picture { Full, None, Short, DamagedHeaders };

// A fresh folder for one run of the game, with its picture file, inside
// the test's own scratch folder.
inline fs::path prepareRun(const std::string& name, Picture picture = Picture::Full) {
  const fs::path dir = testing::ScratchFolder::folderOfCurrentTest() / name;
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path picturesFile = fs::path(KELVORS_GAME_DIR) / "kelvors.img";
  if (picture == Picture::Full) fs::copy_file(picturesFile, dir / "kelvors.img");
  if (picture == Picture::Short) {
    // 73 whole records: the 74th is missing altogether.
    const std::string all = readFile(picturesFile);
    std::ofstream(dir / "kelvors.img", std::ios::binary) << all.substr(0, 73 * 406);
  }
  if (picture == Picture::DamagedHeaders) {
    // The first four bytes of every record, width and height, set to FF.
    std::string all = readFile(picturesFile);
    for (std::size_t record = 0; record + 406 <= all.size(); record += 406) all.replace(record, 4, 4, '\xFF');
    std::ofstream(dir / "kelvors.img", std::ios::binary) << all;
  }
  return dir;
}

// Runs the game in `dir` with a key script and the command-line words
// `args`. `host` and `extraEnv` are put before the program, as a shell's
// environment words. Standard input is not a terminal.
inline GameRun startGame(const fs::path& dir, const std::string& keys, const std::string& args = "",
                         const std::string& host = "KELVORS_HOST=headless", const std::string& extraEnv = "") {
  GameRun run;
  run.dir = dir;
  std::ofstream(run.dir / "walk.keys") << keys;
  const std::string command = "cd '" + run.dir.string() + "' && env " + host + " " + extraEnv +
                              " KELVORS_KEYS=walk.keys KELVORS_DUMP=. KELVORS_SEED=7 '" + KELVORS_GAME_DIR +
                              "/kelvors' " + args + " < /dev/null > stdout.txt 2> stderr.txt";
  const int status = std::system(command.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = readFile(run.dir / "stdout.txt");
  return run;
}

inline GameRun runGame(const std::string& name, const std::string& keys, Picture picture = Picture::Full,
                       const std::string& host = "KELVORS_HOST=headless", const std::string& extraEnv = "") {
  return startGame(prepareRun(name, picture), keys, "", host, extraEnv);
}

// A graphics snapshot as colour numbers.
struct Screen {
  int width = 0, height = 0;
  std::vector<int> pixels;
  int at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
  // Pixels of a rectangle (inclusive) that are none of `background`.
  int ink(int x1, int y1, int x2, int y2, std::initializer_list<int> background) const {
    int n = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) {
        bool bg = false;
        for (int b : background) bg = bg || at(x, y) == b;
        if (!bg) ++n;
      }
    }
    return n;
  }
};

inline std::optional<Screen> readScreen(const fs::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.string().c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return std::nullopt;
  Screen s;
  s.width = static_cast<int>(image.width);
  s.height = static_cast<int>(image.height);
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    int colour = -1;
    for (int c = 0; c < 16; ++c) {
      if (Palette[static_cast<std::size_t>(c)] == Rgb{rgb[i], rgb[i + 1], rgb[i + 2]}) colour = c;
    }
    s.pixels.push_back(colour);
  }
  return s;
}

inline Screen screen(const GameRun& run, const std::string& snap) {
  auto s = readScreen(run.dir / (snap + ".png"));
  EXPECT_TRUE(s) << snap;
  return s ? *s : Screen{};
}

}  // namespace kelvors::gamerun
