// The real kelvors program run as a child process in the headless host,
// driven by key scripts: its exit codes, its standard output and the
// snapshots of its screens.
#include <gtest/gtest.h>

#include <string>

#include "GameRun.h"

namespace kelvors {
namespace {

using namespace gamerun;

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
