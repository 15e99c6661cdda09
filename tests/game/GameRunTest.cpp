// The real kelvors program run as a child process in the headless host,
// driven by key scripts: its exit codes, its standard output and the
// snapshots of its screens.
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

namespace kelvors {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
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
};

enum class Picture { Full, None, Short, DamagedHeaders };

// Runs the game in a fresh folder of its own with a key script. `host` and
// `extraEnv` are put before the program, as a shell's environment words.
GameRun runGame(const std::string& name, const std::string& keys, Picture picture = Picture::Full,
                const std::string& host = "KELVORS_HOST=headless", const std::string& extraEnv = "") {
  GameRun run;
  run.dir = fs::path(KELVORS_TEST_OUT) / "game" / name;
  fs::remove_all(run.dir);
  fs::create_directories(run.dir);
  const fs::path picturesFile = fs::path(KELVORS_GAME_DIR) / "kelvors.img";
  if (picture == Picture::Full) fs::copy_file(picturesFile, run.dir / "kelvors.img");
  if (picture == Picture::Short) {
    // 73 whole records: the 74th is missing altogether.
    const std::string all = readFile(picturesFile);
    std::ofstream(run.dir / "kelvors.img", std::ios::binary) << all.substr(0, 73 * 406);
  }
  if (picture == Picture::DamagedHeaders) {
    // The first four bytes of every record, width and height, set to FF.
    std::string all = readFile(picturesFile);
    for (std::size_t record = 0; record + 406 <= all.size(); record += 406) all.replace(record, 4, 4, '\xFF');
    std::ofstream(run.dir / "kelvors.img", std::ios::binary) << all;
  }
  std::ofstream(run.dir / "walk.keys") << keys;
  const std::string command = "cd '" + run.dir.string() + "' && env " + host + " " + extraEnv +
                              " KELVORS_KEYS=walk.keys KELVORS_DUMP=. KELVORS_SEED=7 '" + KELVORS_GAME_DIR +
                              "/kelvors' > stdout.txt 2> stderr.txt";
  const int status = std::system(command.c_str());
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = readFile(run.dir / "stdout.txt");
  return run;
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

std::optional<Screen> readScreen(const fs::path& path) {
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

Screen screen(const GameRun& run, const std::string& snap) {
  auto s = readScreen(run.dir / (snap + ".png"));
  EXPECT_TRUE(s) << snap;
  return s ? *s : Screen{};
}

// The main menu: the yellow title on top and the arrows at the item `row`.
void expectMainMenu(const GameRun& run, const std::string& snap, int row) {
  ASSERT_TRUE(run.has(snap)) << snap;
  EXPECT_FALSE(fs::exists(run.dir / (snap + ".txt"))) << snap << " is a graphics screen";
  const Screen s = screen(run, snap);
  ASSERT_EQ(s.width, 640);
  EXPECT_GT(s.ink(250, 5, 390, 35, {0, 1, 4}), 100) << snap << ": title";
  for (int item : {105, 135, 165, 195}) {
    const int arrows = s.ink(192, item - 10, 223, item + 14, {0, 1});
    if (item == row) {
      EXPECT_GT(arrows, 0) << snap << ": arrows at " << item;
    } else {
      EXPECT_EQ(arrows, 0) << snap << ": no arrows at " << item;
    }
  }
}

// The pictures on the battle page outside the dialog box in its middle.
int arenaInk(const Screen& s) { return s.ink(0, 0, 511, 349, {0}) - s.ink(192, 100, 448, 225, {0}); }

TEST(GameRun, WholeProgramFromTitleToGoodBye) {
  const GameRun run = runGame("walk", R"(wait 200
snap title
Enter
wait 300
snap menu
Up
wait 300
snap menu_up_wraps
Down
Down
Esc
wait 300
snap menu_esc
b
wait 300
snap battle1_stats
Space
wait 300
snap battle1
Esc
Y
wait 300
snap battle1_end
Enter
wait 300
snap menu_after_battle
f
wait 100
snap factory
Down
F1
wait 100
snap factory_help
Esc
wait 300
snap menu_after_factory
F
wait 100
o
wait 100
snap options
Down
Down
Left
Left
Left
Left
Left
Left
Left
Left
Left
Left
Left
Left
Left
Left
Left
Left
Left
Left
Left
Left
Down
Right
Up
Up
Up
Left
wait 100
snap options_set
Esc
wait 100
snap factory_after_options
X
wait 300
B
wait 300
snap battle2_stats
Space
wait 300
snap battle2
Esc
Y
Enter
wait 300
Q
wait 300
snap quit
N
wait 300
snap menu_after_no
q
Y
wait 700
snap closing
Enter
)");
  ASSERT_EQ(run.exitCode, 0) << readFile(run.dir / "stderr.txt");

  // Title: blue with red dots, the big white-edged title in the middle.
  const Screen title = screen(run, "title");
  EXPECT_EQ(title.ink(0, 0, 60, 60, {1, 4}), 0);
  EXPECT_GT(title.ink(100, 170, 540, 230, {1, 4}), 1000);

  expectMainMenu(run, "menu", 105);
  expectMainMenu(run, "menu_up_wraps", 195);
  expectMainMenu(run, "menu_esc", 135);  // Esc did nothing
  expectMainMenu(run, "menu_after_battle", 105);
  expectMainMenu(run, "menu_after_factory", 105);
  expectMainMenu(run, "menu_after_no", 105);

  // The factory: its screen, the menu with the bar on "Edit a Kelvor".
  EXPECT_EQ(run.row("factory", 1).find("Kelvors"), 35u);
  EXPECT_TRUE(run.shows("factory", "Kelvor #1:Computer"));
  EXPECT_TRUE(run.shows("factory", "Kelvor #2:None"));
  EXPECT_TRUE(run.shows("factory", "Select:"));
  EXPECT_TRUE(run.shows("factory", "Battle Options"));
  EXPECT_TRUE(run.shows("factory_help", "Take note:"));
  EXPECT_TRUE(run.shows("factory_help", "to select an choice."));

  // Battle options: 20 Lefts from 20 barriers reach 0; trace on, sound off.
  EXPECT_TRUE(run.shows("options", " Maximum Barriers: 20"));
  EXPECT_TRUE(run.shows("options", " Sound: On "));
  EXPECT_TRUE(run.shows("options_set", " Maximum Barriers:  0"));
  EXPECT_TRUE(run.shows("options_set", " Trace: On "));
  EXPECT_TRUE(run.shows("options_set", " Sound: Off"));
  // Esc closed the dialog and the menu is back over the factory screen.
  EXPECT_TRUE(run.shows("factory_after_options", "Select:"));
  EXPECT_FALSE(run.shows("factory_after_options", "Battle Options:"));

  // Both battles start on the statistics page and reach the battle page;
  // the second has no barriers, so its arena holds fewer pictures.
  for (const char* snap : {"battle1_stats", "battle1", "battle2_stats", "battle2"}) EXPECT_TRUE(run.has(snap)) << snap;
  const int withBarriers = arenaInk(screen(run, "battle1"));
  const int withoutBarriers = arenaInk(screen(run, "battle2"));
  EXPECT_LT(withoutBarriers + 2000, withBarriers);

  // The quit dialog over the menu, then the farewell.
  EXPECT_GT(screen(run, "quit").ink(200, 110, 440, 215, {0}), 0);
  EXPECT_EQ(run.row("closing", 2).find("I hope you enjoyed Kelvors!"), 25u);
  EXPECT_TRUE(run.shows("closing", "Press a key to say good bye!"));
  EXPECT_EQ(run.out, "");
}

TEST(GameRun, RefusesToStartWithoutThePictureFile) {
  const GameRun run = runGame("no-pictures", "Enter\n", Picture::None);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "\a\"KELVORS.IMG\" file is either missing or botched!\n");
  EXPECT_FALSE(run.has("end")) << "nothing was drawn or read";
}

TEST(GameRun, RefusesToStartWithAPictureFileCutShort) {
  const GameRun run = runGame("short-pictures", "Enter\n", Picture::Short);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "\a\"KELVORS.IMG\" file is either missing or botched!\n");
  EXPECT_FALSE(run.has("end"));
}

// Once drawn from beyond its records by the main menu's arrows.
TEST(GameRun, RefusesToStartWithDamagedPictureHeaders) {
  const GameRun run =
      runGame("damaged-pictures", "wait 500\nSpace\nwait 500\nDown\nwait 300\n", Picture::DamagedHeaders);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "\a\"KELVORS.IMG\" file is either missing or botched!\n");
  EXPECT_FALSE(run.has("end"));
}

TEST(GameRun, RefusesToStartWithoutADisplay) {
  // The window host with a display driver that cannot open: no adapter.
  const GameRun run = runGame("no-display", "Enter\n", Picture::Full,
                              "-u DISPLAY -u WAYLAND_DISPLAY KELVORS_HOST=sdl SDL_VIDEODRIVER=x11",
                              "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "\aYou need to have EGA or VGA graphics to run Kelvors.\nGood-Bye!\n");
}

}  // namespace
}  // namespace kelvors
