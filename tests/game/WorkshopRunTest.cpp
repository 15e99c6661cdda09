// Robots made, programmed and printed in the real program, driven by key
// scripts in the headless host.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "GameRun.h"

namespace kelvors {
namespace {

using namespace gamerun;

// From the title into the factory.
const std::string ToFactory = "wait 200\nEnter\nwait 300\nf\nwait 100\n";

TEST(WorkshopRun, MakeBuyProgramAndPrintARobot) {
  const GameRun run = runGame("workshop", ToFactory + R"(m
text TANK
Enter
text Se cret
wait 100
snap password
Enter
wait 100
snap edit
Right
Right
Right
Down
Right
Right
Up
Up
Up
Up
Up
Up
Right
wait 100
snap bought
BackTab
text MOVE
Enter
text FIRE
Enter
text TURN 2
Down
Down
text GOTO 1
wait 100
snap editor
Down
Down
Down
Down
Down
Down
Down
Down
Down
Down
Down
wait 100
snap scrolled
BackTab
Down
Down
Enter
wait 100
snap print_question
y
wait 100
snap printed
Esc
wait 300
snap menu
)",
                              Picture::Full, "KELVORS_HOST=headless", "KELVORS_PRINTER=paper.prn");
  ASSERT_EQ(run.exitCode, 3) << run.out;

  EXPECT_TRUE(run.shows("password", "Enter the Kelvor's password:*******"));
  EXPECT_FALSE(run.shows("password", "Se cret"));

  // The edit screen: heading, the three boxes, the bar on Armor.
  EXPECT_EQ(run.row("edit", 7), "║                               Editing: TANK                                  ║");
  EXPECT_EQ(run.row("edit", 8), "╟────────────────────────────────┬───┬─────────────────────────────────────────╢");
  EXPECT_EQ(run.row("edit", 10), "║     You have 150 credits       │  2│                                         ║");
  EXPECT_EQ(run.row("edit", 24), "╚════════════════════════════════╧═══╧═════════════════════════════════════════╝");
  EXPECT_EQ(run.attrAt("edit", 40, 7), 0x1A);
  EXPECT_EQ(run.attrAt("edit", 1, 8), 0x1F);
  EXPECT_EQ(run.attrAt("edit", 34, 8), 0x1F);
  EXPECT_EQ(run.attrAt("edit", 38, 8), 0x19);
  EXPECT_EQ(run.attrAt("edit", 80, 24), 0x19);
  EXPECT_EQ(run.attrAt("edit", 8, 12), 0x4F);
  EXPECT_EQ(run.attrAt("edit", 25, 12), 0x4F);
  EXPECT_EQ(run.attrAt("edit", 36, 9), 0x1E);

  // Three points of armor, two of firepower, then Up six times wraps round
  // to Rocket Range, which gets one.
  EXPECT_TRUE(run.shows("bought", "You have 144 credits"));
  EXPECT_TRUE(run.shows("bought", "       Armor:         3"));
  EXPECT_TRUE(run.shows("bought", "       Firepower:     2"));
  EXPECT_TRUE(run.shows("bought", "       Rocket Range:  1"));
  EXPECT_EQ(run.attrAt("bought", 8, 18), 0x4F);

  // The editor: the memory area and its numbers framed as the active area.
  EXPECT_TRUE(run.row("editor", 13).find("│  5│GOTO 1 ") != std::string::npos) << run.row("editor", 13);
  EXPECT_EQ(run.attrAt("editor", 8, 19), 0x4F);
  EXPECT_EQ(run.attrAt("editor", 1, 8), 0x19);
  EXPECT_EQ(run.attrAt("editor", 34, 8), 0x1F);
  EXPECT_EQ(run.attrAt("editor", 80, 24), 0x1F);

  // Ten Downs from line 5 reach line 15 on row 15, the eleventh scrolls.
  EXPECT_TRUE(run.row("scrolled", 9).find("│  2│FIRE") != std::string::npos) << run.row("scrolled", 9);
  EXPECT_TRUE(run.row("scrolled", 23).find("│ 16│") != std::string::npos) << run.row("scrolled", 23);

  EXPECT_TRUE(run.row("print_question", 23).find("    Is the printer ready?") != std::string::npos);
  EXPECT_EQ(run.row("printed", 23).find("║                                │ 16│"), 0u) << run.row("printed", 23);
  EXPECT_EQ(readFile(run.dir / "paper.prn"),
            "\r\nName:        TANK\r\nCredits:     144\r\nArmor:         3\r\nFirepower:     2\r\n"
            "Max Cream:     0\r\nMax Energy:    0\r\nMax Memory:    0\r\nMax Rockets:   0\r\n"
            "Rocket Range:  1\r\nWinnings:      0\r\n\r\n  1  MOVE\r\n  2  FIRE\r\n  3  TURN 2\r\n  4  \r\n"
            "  5  GOTO 1\r\n");

  // Back in the factory menu, the strip names the new robot.
  EXPECT_TRUE(run.shows("menu", "Kelvor #2:TANK"));
  EXPECT_TRUE(run.shows("menu", "Select:"));
}

// The built-in robot's password is "QMD"; its print entry is two Ups below
// Armor.
const std::string PrintComputer = ToFactory + R"(e
1
text qmd
Enter
Up
Up
Enter
y
wait 100
snap message
)";

TEST(WorkshopRun, PrinterThatCannotBeOpenedIsNotReady) {
  const GameRun run = runGame("printer_not_ready", PrintComputer, Picture::Full, "KELVORS_HOST=headless",
                              "KELVORS_PRINTER=no-such-folder/paper.prn");
  ASSERT_EQ(run.exitCode, 3) << run.out;
  EXPECT_EQ(run.row("message", 23).find("║The printer isn't ready! "), 0u) << run.row("message", 23);
  EXPECT_FALSE(fs::exists(run.dir / "no-such-folder"));
}

TEST(WorkshopRun, PrinterThatIsAPipeNobodyReadsIsNotReadyAtOnce) {
  // Opening it for writing the ordinary way would wait for a reader for
  // ever.
  const fs::path dir = prepareRun("printer_fifo");
  ASSERT_EQ(::mkfifo((dir / "KELVORS.PRN").c_str(), 0644), 0);
  const GameRun run = startGame(dir, PrintComputer);
  ASSERT_EQ(run.exitCode, 3) << run.out;
  EXPECT_EQ(run.row("message", 23).find("║The printer isn't ready! "), 0u) << run.row("message", 23);
}

TEST(WorkshopRun, PrinterThatFailsToWriteSaysPrinterError) {
  const GameRun run =
      runGame("printer_error", PrintComputer, Picture::Full, "KELVORS_HOST=headless", "KELVORS_PRINTER=/dev/full");
  ASSERT_EQ(run.exitCode, 3) << run.out;
  EXPECT_EQ(run.row("message", 23).find("║Printer error! "), 0u) << run.row("message", 23);
}

TEST(WorkshopRun, WrongPasswordIsDenied) {
  const GameRun run = runGame("denied", ToFactory + R"(e
1
text QMX
Enter
wait 100
snap denied
)");
  ASSERT_EQ(run.exitCode, 3) << run.out;
  EXPECT_TRUE(run.row("denied", 9).find("Access Denied!") != std::string::npos) << run.row("denied", 9);
  EXPECT_EQ(run.attrAt("denied", 40, 9), 0x4E);
  EXPECT_TRUE(run.shows("denied", "Press a key."));
  EXPECT_FALSE(run.shows("denied", "Editing:"));
}

std::string times(int n, const std::string& key) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += key + "\n";
  return keys;
}

TEST(WorkshopRun, ARobotMadeAndSavedInTheGameFightsInTheArena) {
  // Make HUNTER without a password, buy the parts of the README's first
  // robot, type its program, and save it from the factory menu.
  std::string keys = ToFactory + "m\ntext HUNTER\nEnter\nEnter\n";
  for (int points : {30, 30, 10, 40, 10, 20, 10}) keys += times(points, "Right") + "Down\n";
  keys += "BackTab\n";
  for (const char* line :
       {"If Ahead = Kelvor", "Fire", "Endif", "If Ahead = Barrier", "Turn Random", "Endif", "Move", "Goto 1"}) {
    keys += std::string("text ") + line + "\nEnter\n";
  }
  keys += "Esc\nwait 200\ns\nwait 200\n2\nwait 200\nsnap saved\n";
  const GameRun run = runGame("made_fights", keys);
  ASSERT_EQ(run.exitCode, 3) << run.out;
  ASSERT_TRUE(fs::exists(run.dir / "HUNTER.KEL")) << run.row("saved", 9);

  std::ofstream(run.dir / "target.txt") << "armor: 20\nfirepower: 20\nmax energy: 20\nmax memory: 2\n"
                                           "program:\nTurn Random\nMove\n";
  const std::string arena = "cd '" + run.dir.string() + "' && '" + KELVORS_GAME_DIR +
                            "/kelvors-arena' --battles 10 --seed 5 --log log.jsonl HUNTER target.txt > arena.txt";
  ASSERT_EQ(std::system(arena.c_str()), 0) << readFile(run.dir / "arena.txt");
  const std::string log = readFile(run.dir / "log.jsonl");
  // It runs the program it was given, with the energy it bought.
  EXPECT_NE(log.find(R"("slot":1,"event":"line","line":1,"text":"If Ahead = Kelvor")"), std::string::npos)
      << log.substr(0, 400);
  EXPECT_NE(log.find(R"("energy":400)"), std::string::npos);
  EXPECT_NE(log.find(R"("slot":1,"event":"winner")"), std::string::npos) << readFile(run.dir / "arena.txt");
}

}  // namespace
}  // namespace kelvors
