// Robots moved between the roster and their files in the factory of the
// real program: load, save, cancel, rename and the file listing, driven by
// key scripts and checked on the text screens and on disk.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "GameRun.h"
#include "files/RobotFileIo.h"
#include "platform/DirectoryFileSystem.h"
#include "platform/Host.h"
#include "tests/support/RobotBuilder.h"

namespace kelvors {
namespace {

using namespace gamerun;

// Title, then the factory from the main menu.
constexpr const char* ToFactory = "wait 200\nEnter\nwait 300\nf\nwait 200\n";

RobotFileData robotData(int n) {
  return testing::robotFile({.password = n % 2 ? "Tiger Eye" : "",
                             .credits = n,
                             .armor = 10 + n,
                             .firepower = 20,
                             .maxEnergy = 30,
                             .maxMemory = 4,
                             .maxRockets = 5,
                             .rocketRange = 6,
                             .program = {"Move", "", "Fire", "Turn " + std::to_string(n % 8)}});
}

void putRobot(const fs::path& dir, const std::string& name, int n) {
  DirectoryFileSystem files(dir);
  ASSERT_TRUE(writeRobotData(files, name, robotData(n))) << name;
}

using Names = std::vector<std::string>;

// The robot tool and the arena both accept the file.
void expectAccepted(const fs::path& dir, const std::string& file) {
  const std::string game = KELVORS_GAME_DIR;
  const std::string in = "cd '" + dir.string() + "' && ";
  EXPECT_EQ(std::system((in + "'" + game + "/kelvors-robot' show '" + file + "' > /dev/null").c_str()), 0) << file;
  EXPECT_EQ(
      std::system((in + "'" + game + "/kelvors-arena' --seed 1 --max-turns 50 '" + file + "' > /dev/null").c_str()), 0)
      << file;
}

ino_t inodeOf(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST(RobotFilesRun, LoadFillsTheLowestFreeSlotUntilNoPlaceIsLeft) {
  const fs::path dir = prepareRun("load");
  const char* names[] = {"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO"};
  for (int i = 0; i < 5; ++i) putRobot(dir, names[i], i + 1);
  const GameRun run = startGame(dir, std::string(ToFactory) + R"(c
wait 100
1
wait 200
snap cancelled
l
wait 200
snap listing
text CHARLIE
Enter
wait 200
snap loaded1
l
wait 100
text DELTA
Enter
l
wait 100
text ECHO
Enter
l
wait 200
snap noplace
c
wait 100
3
wait 200
snap cancelled3
l
wait 100
Enter
wait 200
snap emptyname
l
wait 100
text  ECHO
Enter
wait 200
snap notfound
Space
wait 200
snap after_notfound
l
wait 100
text alpha
Enter
wait 200
snap lowercase
)",
                                // Robots only in slots 2 and 4: the setting takes argument 3's place.
                                "/L ALPHA /O20 BRAVO");
  EXPECT_EQ(run.exitCode, ScriptEndExitCode) << readFile(dir / "stderr.txt");

  EXPECT_EQ(rosterStrip(run, "cancelled"), (Names{"None", "ALPHA", "None", "BRAVO", "None"}));
  // The listing, three cells a row, each name ending in the cell's 18th
  // column; then the question with 8 columns kept for the answer (window
  // column 25 is screen column 26).
  EXPECT_EQ(run.columnOf("listing", 7, "ALPHA        "), 15);
  EXPECT_EQ(run.columnOf("listing", 7, " BRAVO        "), 40);
  EXPECT_EQ(run.columnOf("listing", 7, " CHARLIE        "), 64);
  EXPECT_EQ(run.columnOf("listing", 8, " DELTA        "), 14);
  EXPECT_EQ(run.columnOf("listing", 8, " ECHO        "), 41);
  EXPECT_EQ(run.columnOf("listing", 9, "Which one to Load:"), 26);
  EXPECT_EQ(rosterStrip(run, "loaded1"), (Names{"CHARLIE", "ALPHA", "None", "BRAVO", "None"}));

  // All five taken: the message and nothing listed; its key "c" goes to the
  // menu and starts the cancel at once.
  EXPECT_EQ(run.columnOf("noplace", 7, "No place for new Kelvor!  You need to cancel one of them."), 11);
  EXPECT_EQ(run.columnOf("noplace", 8, "Press a key."), 34);
  for (int row = 9; row <= 23; ++row) EXPECT_EQ(run.columnOf("noplace", row, "ALPHA"), 0) << row;
  EXPECT_EQ(rosterStrip(run, "noplace"), (Names{"CHARLIE", "ALPHA", "DELTA", "BRAVO", "ECHO"}));
  EXPECT_EQ(rosterStrip(run, "cancelled3"), (Names{"CHARLIE", "ALPHA", "None", "BRAVO", "ECHO"}));

  // An empty name leaves the slot free without a word.
  EXPECT_EQ(rosterStrip(run, "emptyname"), (Names{"CHARLIE", "ALPHA", "None", "BRAVO", "ECHO"}));
  EXPECT_FALSE(run.shows("emptyname", "File not found!"));
  // The name is not trimmed: " ECHO" is no file. The reader's report, and
  // the slot stays free.
  // The bell counts in the centring but takes no cell; yellow on red.
  EXPECT_EQ(run.columnOf("notfound", 10, "File not found!"), 32);
  EXPECT_EQ(run.attrAt("notfound", 32, 10), 0x4E);
  EXPECT_EQ(run.columnOf("notfound", 11, "Press a key."), 34);
  EXPECT_EQ(rosterStrip(run, "after_notfound"), (Names{"CHARLIE", "ALPHA", "None", "BRAVO", "ECHO"}));
  // The name is kept as typed; the file is found whatever its case.
  EXPECT_EQ(rosterStrip(run, "lowercase"), (Names{"CHARLIE", "ALPHA", "alpha", "BRAVO", "ECHO"}));
}

TEST(RobotFilesRun, SaveAsksBeforeOverwritingAndOnlyNKeepsTheFile) {
  const fs::path dir = prepareRun("save");
  putRobot(dir, "ALPHA", 1);
  putRobot(dir, "BRAVO", 2);
  putRobot(dir, "CHARLIE", 3);
  putRobot(dir, "DELTA", 4);
  const std::string alpha = readFile(dir / "ALPHA.KEL");
  const std::string bravo = readFile(dir / "BRAVO.KEL");
  const std::string charlie = readFile(dir / "CHARLIE.KEL");
  const ino_t alphaBefore = inodeOf(dir / "ALPHA.KEL");
  const GameRun run = startGame(dir, std::string(ToFactory) + R"(s
wait 200
snap save_question
2
wait 200
snap overwrite
y
wait 200
r
wait 100
3
wait 100
text CHARLIE
Enter
s
wait 100
3
wait 100
n
wait 200
snap kept
r
wait 100
3
wait 100
text DELTA
Enter
s
wait 100
3
wait 100
Enter
wait 200
c
wait 100
2
s
wait 100
2
wait 200
snap saved_empty
)",
                                "/L ALPHA BRAVO");
  EXPECT_EQ(run.exitCode, ScriptEndExitCode) << readFile(dir / "stderr.txt");

  EXPECT_EQ(run.columnOf("save_question", 9, "Which one to save? (1,2,3,4,5) "), 24);
  EXPECT_EQ(run.columnOf("overwrite", 9, "Which one to save? (1,2,3,4,5) 2"), 24);
  EXPECT_EQ(run.columnOf("overwrite", 10, "That file already exists."), 27);
  EXPECT_EQ(run.columnOf("overwrite", 11, "Do you want to overwrite it? (Y/N)"), 23);

  // "y" wrote ALPHA again: a new file that replaced the old one whole, with
  // the very bytes it was loaded from.
  EXPECT_NE(inodeOf(dir / "ALPHA.KEL"), alphaBefore);
  EXPECT_EQ(readFile(dir / "ALPHA.KEL"), alpha);
  // Slot 3 (BRAVO's robot) renamed: "n" kept CHARLIE's file, Enter wrote
  // over DELTA's.
  EXPECT_EQ(readFile(dir / "CHARLIE.KEL"), charlie);
  EXPECT_EQ(readFile(dir / "DELTA.KEL"), bravo);
  // The cancelled slot 2 is saved all the same, as "None", with no question.
  EXPECT_FALSE(run.shows("saved_empty", "That file already exists."));
  EXPECT_EQ(rosterStrip(run, "saved_empty"), (Names{"Computer", "None", "DELTA", "None", "None"}));
  ASSERT_TRUE(fs::exists(dir / "None.KEL"));
  for (const char* file : {"ALPHA.KEL", "DELTA.KEL", "None.KEL"}) expectAccepted(dir, file);
}

TEST(RobotFilesRun, CancelAndRenameEndSilentlyAndTheNameRuleShapesNames) {
  const fs::path dir = prepareRun("rename");
  const GameRun run = startGame(dir, std::string(ToFactory) + R"(r
wait 100
2
wait 200
snap rename_empty
r
wait 100
9
wait 200
snap rename_nine
r
wait 100
1
wait 100
snap rename_asks
text    
Enter
Enter
wait 100
snap asked_again
text    ABCDEFGH
Enter
wait 200
snap renamed_cut
r
wait 100
1
wait 100
text  A B  
Enter
wait 200
snap renamed_blanks
c
wait 100
4
wait 200
snap cancel_empty
c
wait 100
Esc
wait 200
snap cancel_esc
c
wait 100
1
wait 200
c
wait 200
snap nothing_to_cancel
r
wait 200
snap nothing_to_rename
s
wait 200
snap nothing_to_save
Space
wait 200
snap menu_back
)");
  EXPECT_EQ(run.exitCode, ScriptEndExitCode) << readFile(dir / "stderr.txt");

  // An empty slot to rename, or a key that is no slot: the command ends
  // with nothing more on the screen and nothing changed. (The menu covers
  // the middle of the question when it is back: "(1,2,3," is under it.)
  EXPECT_EQ(run.columnOf("rename_empty", 7, "Which"), 23);
  EXPECT_EQ(run.columnOf("rename_empty", 7, "4,5) 2 "), 51);
  EXPECT_EQ(run.columnOf("rename_empty", 8, "Enter"), 0);
  EXPECT_EQ(run.columnOf("rename_nine", 7, "4,5)   "), 51);
  EXPECT_EQ(rosterStrip(run, "rename_nine"), (Names{"Computer", "None", "None", "None", "None"}));
  EXPECT_EQ(run.columnOf("rename_asks", 7, "Which one to rename? (1,2,3,4,5) 1"), 23);
  EXPECT_EQ(run.columnOf("rename_asks", 8, "Enter new name:"), 28);

  // Blanks only, then nothing: asked again on the next line each time. The
  // typed line is cut to 8 before the blanks are trimmed: "   ABCDE".
  for (int row : {8, 9, 10}) EXPECT_EQ(run.columnOf("asked_again", row, "Enter new name:"), 28) << row;
  EXPECT_EQ(rosterStrip(run, "renamed_cut"), (Names{"ABCDE", "None", "None", "None", "None"}));
  EXPECT_EQ(rosterStrip(run, "renamed_blanks"), (Names{"A_B", "None", "None", "None", "None"}));

  // Cancelling an empty slot succeeds silently; Esc cancels nothing.
  EXPECT_EQ(run.columnOf("cancel_empty", 7, "4,5) 4"), 51);
  EXPECT_EQ(rosterStrip(run, "cancel_esc"), (Names{"A_B", "None", "None", "None", "None"}));

  // With the roster empty: each message's key is the next menu letter, which
  // starts that command at once.
  EXPECT_EQ(run.columnOf("nothing_to_cancel", 7, "No Kelvors to cancel!"), 29);
  EXPECT_EQ(run.columnOf("nothing_to_cancel", 8, "Press a key."), 34);
  EXPECT_EQ(run.columnOf("nothing_to_rename", 7, "No Kelvors to rename!"), 29);
  EXPECT_EQ(run.columnOf("nothing_to_save", 7, "No Kelvors to save!"), 30);
  EXPECT_TRUE(run.shows("menu_back", "Select:"));
}

// Robot files R00, R01, ... in the folder.
void putRobots(const fs::path& dir, int count) {
  for (int i = 0; i < count; ++i) {
    putRobot(dir, std::string("R") + static_cast<char>('0' + i / 10) + static_cast<char>('0' + i % 10), i);
  }
}

TEST(RobotFilesRun, ListingPausesAfterFortyFiveNamesAndEscStopsItOneNameLater) {
  const fs::path dir = prepareRun("listing47");
  putRobots(dir, 47);
  const GameRun run = startGame(dir, std::string(ToFactory) + R"(s
wait 300
snap pause
Esc
wait 200
snap stopped
)");
  EXPECT_EQ(run.exitCode, ScriptEndExitCode) << readFile(dir / "stderr.txt");
  EXPECT_TRUE(run.shows("pause", " R44        "));
  EXPECT_FALSE(run.shows("pause", " R45 "));
  // 15 full rows, an empty one and the pause line: the window has scrolled
  // the first row away.
  EXPECT_EQ(run.columnOf("pause", 7, "R03        "), 17);
  EXPECT_EQ(run.columnOf("pause", 22, "Press any key."), 33);
  EXPECT_TRUE(run.shows("stopped", " R45        "));
  EXPECT_FALSE(run.shows("stopped", " R46 "));
  EXPECT_TRUE(run.shows("stopped", "Which one to save? (1,2,3,4,5) "));
}

TEST(RobotFilesRun, AfterExactlyFortyFiveNamesThePauseKeyAnswersTheQuestion) {
  const fs::path dir = prepareRun("listing45");
  putRobots(dir, 45);
  const std::string r07 = readFile(dir / "R07.KEL");
  const GameRun run = startGame(dir, std::string(ToFactory) + R"(l
wait 300
snap pause
R
wait 100
text 07
wait 100
snap typed
Enter
wait 200
snap loaded
s
wait 300
2
wait 200
snap overwrite
y
wait 200
)");
  EXPECT_EQ(run.exitCode, ScriptEndExitCode) << readFile(dir / "stderr.txt");
  EXPECT_TRUE(run.shows("pause", " R44        "));
  EXPECT_TRUE(run.shows("pause", "Press any key."));
  // "R" at the load listing's pause is the first letter of the name.
  EXPECT_TRUE(run.shows("typed", "Which one to Load:R07"));
  EXPECT_EQ(rosterStrip(run, "loaded"), (Names{"Computer", "R07", "None", "None", "None"}));
  // "2" at the save listing's pause chose slot 2 at once.
  EXPECT_EQ(run.columnOf("overwrite", 20, "Which one to save? (1,2,3,4,5) 2"), 24);
  EXPECT_TRUE(run.shows("overwrite", "Do you want to overwrite it? (Y/N)"));
  EXPECT_EQ(readFile(dir / "R07.KEL"), r07);
  expectAccepted(dir, "R07.KEL");
}

// How to run the game on a folder it cannot write to: a read-only bind
// mount in a namespace of its own (which stops root too), else, for anyone
// but root, a folder without write permission. Empty when neither works.
std::optional<std::string> readOnlyWrapper(const fs::path& folder) {
  if (std::system("unshare -rm true > /dev/null 2>&1") == 0) {
    return "unshare -rm sh -c 'mount --bind -o ro \"$PWD\" \"$PWD\" && cd \"$PWD\" && exec \"$0\" \"$@\"' ";
  }
  if (::geteuid() != 0) {
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    return "";
  }
  return std::nullopt;
}

TEST(RobotFilesRun, AFailedSaveIsReportedAndLosesNoFile) {
  const fs::path shots = prepareRun("readonly", Picture::None);
  const fs::path folder = prepareRun("readonly-folder");
  putRobot(folder, "ALPHA", 1);
  const std::string alpha = readFile(folder / "ALPHA.KEL");
  const auto wrapper = readOnlyWrapper(folder);
  if (!wrapper) GTEST_SKIP() << "no way to make a folder read-only for root here";
  std::ofstream(shots / "walk.keys") << std::string(ToFactory) + R"(s
wait 100
2
wait 100
y
wait 200
snap failed
Space
s
wait 100
1
wait 200
snap failed_new
Space
wait 200
snap menu_back
)";
  const std::string command = "cd '" + folder.string() + "' && env KELVORS_HOST=headless KELVORS_KEYS='" +
                              (shots / "walk.keys").string() + "' KELVORS_DUMP='" + shots.string() +
                              "' KELVORS_SEED=7 " + *wrapper + "'" + KELVORS_GAME_DIR +
                              "/kelvors' /L ALPHA < /dev/null > '" + (shots / "stdout.txt").string() + "' 2> '" +
                              (shots / "stderr.txt").string() + "'";
  const int status = std::system(command.c_str());
  fs::permissions(folder, fs::perms::owner_all);
  GameRun run;
  run.dir = shots;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  EXPECT_EQ(run.exitCode, ScriptEndExitCode) << readFile(shots / "stderr.txt");

  // Over an existing file and as a new one: the report, in yellow on red.
  EXPECT_EQ(run.columnOf("failed", 11, "Could not save ALPHA.KEL!"), 27);
  EXPECT_EQ(run.attrAt("failed", 27, 11), 0x4E);
  EXPECT_TRUE(run.shows("failed", "Press a key."));
  EXPECT_TRUE(run.shows("failed_new", "Could not save Computer.KEL!"));
  // The game goes on, the robots still in their slots, and nothing on disk
  // changed: no half-written file, no temporary left behind.
  EXPECT_TRUE(run.shows("menu_back", "Select:"));
  EXPECT_EQ(rosterStrip(run, "menu_back"), (Names{"Computer", "ALPHA", "None", "None", "None"}));
  EXPECT_EQ(readFile(folder / "ALPHA.KEL"), alpha);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"ALPHA.KEL", "kelvors.img"}));
}

TEST(RobotFilesRun, FilesThatFightBackAreRefusedWithTheirOwnMessage) {
  const fs::path dir = prepareRun("hostile");
  // A sparse file of 1 GiB, the memory file of the process (which opens but
  // cannot be read), and a named pipe, each under a robot's name.
  { std::ofstream(dir / "HUGE.KEL"); }
  fs::resize_file(dir / "HUGE.KEL", std::uintmax_t{1} << 30);
  fs::create_symlink("/proc/self/mem", dir / "MEMORY.KEL");
  ASSERT_EQ(::mkfifo((dir / "PIPE.KEL").c_str(), 0644), 0);
  const GameRun run = startGame(dir, std::string(ToFactory) + R"(l
wait 100
text HUGE
Enter
wait 200
snap huge
Space
l
wait 100
text MEMORY
Enter
wait 200
snap memory
Space
l
wait 100
text PIPE
Enter
wait 200
snap pipe
Space
wait 200
snap menu
)");
  EXPECT_EQ(run.exitCode, ScriptEndExitCode) << readFile(dir / "stderr.txt");
  EXPECT_TRUE(run.shows("huge", "Bad file format!"));
  EXPECT_TRUE(run.shows("memory", "Wrong file format!"));
  EXPECT_TRUE(run.shows("pipe", "File not found!"));
  EXPECT_EQ(rosterStrip(run, "menu"), (Names{"Computer", "None", "None", "None", "None"}));
  EXPECT_EQ(fs::file_size(dir / "HUGE.KEL"), std::uintmax_t{1} << 30);
  EXPECT_EQ(fs::symlink_status(dir / "PIPE.KEL").type(), fs::file_type::fifo);
}

}  // namespace
}  // namespace kelvors
