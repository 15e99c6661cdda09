#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/RobotFileIo.h"
#include "tests/files/FilesFixture.h"
#include "tests/support/RobotBuilder.h"

namespace kelvors {
namespace {

using Fixture = files_test::FilesFixture;

class RobotFileIo : public Fixture {
 protected:
  // A robot worth saving in slot `i`.
  void makeTank(int i, const std::string& name) {
    testing::fillRobot(slot(i), {.inUse = 1,
                                 .name = name,
                                 .password = "Tiger Eye",
                                 .credits = 12,
                                 .armor = 30,
                                 .firepower = 25,
                                 .maxCream = 5,
                                 .maxEnergy = 40,
                                 .maxMemory = 6,
                                 .maxRockets = 20,
                                 .rocketRange = 9,
                                 .winnings = 3,
                                 .lines = {{1, "Move"}, {4, "Fire"}}});
  }
};

TEST_F(RobotFileIo, SavedRobotLoadsBackIntoAnotherSlot) {
  makeTank(1, "Tank");
  ASSERT_TRUE(writeRobotFile(game, 1));
  EXPECT_EQ(get("Tank.KEL"), formatRobotFile(slot(1)));

  // The name picks the file to load, so it has to be in the slot before the call.
  slot(3).name = "Tank";
  slot(3).aim = 6;  // survives a load
  loadRobotFile(game, 3);
  const Robot& r = slot(3);
  EXPECT_EQ(r.inUse, 1);
  EXPECT_EQ(r.name, "Tank");
  EXPECT_EQ(r.aim, 6);
  EXPECT_EQ(r.credits, 12);
  EXPECT_EQ(r.maxCream, 5);
  EXPECT_EQ(r.maxEnergy, 40);
  EXPECT_EQ(r.winnings, 3);
  EXPECT_EQ(r.password, "Tiger Eye");
  EXPECT_EQ(r.program, slot(1).program);
  EXPECT_EQ(bells, 0);
  EXPECT_EQ(screenText(), std::string(25, '\n'));  // success shows nothing
}

TEST_F(RobotFileIo, NamesMeetTheFilesWhateverTheCase) {
  makeTank(1, "Tank");
  put("TANK.KEL", formatRobotFile(slot(1)));
  for (const char* typed : {"tank", "TANK", "tAnK"}) {
    SCOPED_TRACE(typed);
    // Empties the slot again, or the robot loaded in the round before would satisfy the checks.
    clearSlot(state, 2);
    slot(2).name = typed;
    loadRobotFile(game, 2);
    EXPECT_EQ(slot(2).inUse, 1);
    EXPECT_EQ(slot(2).name, typed);  // the name stays as typed
    EXPECT_TRUE(fileExists(game, typed));
  }
  // Saving over it keeps the one file, in its old case.
  slot(1).credits = 99;
  ASSERT_TRUE(writeRobotFile(game, 1));
  // The slot says "Tank" and the file is TANK.KEL; a save that did not find the old file would
  // leave a second one in this list.
  EXPECT_EQ(files.list("*.*"), std::vector<std::string>{"TANK.KEL"});
  EXPECT_EQ(get("TANK.KEL"), formatRobotFile(slot(1)));
  // A new robot's file takes the name as given.
  makeTank(2, "Scout");
  ASSERT_TRUE(writeRobotFile(game, 2));
  EXPECT_EQ(files.list("*.kel"), (std::vector<std::string>{"Scout.KEL", "TANK.KEL"}));
}

TEST_F(RobotFileIo, FailedLoadShowsTheReadersMessageAndEmptiesTheSlot) {
  makeTank(1, "Tank");
  std::string edited = formatRobotFile(slot(1));
  // The armor is the first line that reads 30, and the new text has the same length. The form of
  // the file stays right, so it is refused for the changed value alone.
  edited.replace(edited.find("\r\n30\r\n"), 6, "\r\n31\r\n");  // armor edited by hand
  put("Edited.KEL", edited);
  put("Short.KEL", "header\r\n1\r\n2\r\n");

  struct Case {
    const char* name;
    const char* message;
  };
  for (const Case& c :
       {Case{"Missing", "File not found!"}, Case{"Edited", "Bad file format!"}, Case{"Short", "Bad file format!"}}) {
    SCOPED_TRACE(c.name);
    console.clrScr();
    bells = 0;
    // Fills the slot again, so that the failed load has something to clear.
    makeTank(2, c.name);
    slot(2).aim = 5;
    keyboard.reset();
    keyboard.type("xy");  // typed ahead: dropped
    // Keys from type are already waiting when the load starts, while those from later arrive
    // afterwards. The message must drop x and y, take k and leave m.
    keyboard.later("km");
    loadRobotFile(game, 2);

    const Robot& r = slot(2);
    EXPECT_EQ(r.inUse, 0);
    EXPECT_EQ(r.name, "None");
    EXPECT_EQ(r.credits, 0);
    EXPECT_EQ(r.armor, 0);
    EXPECT_EQ(r.program[1], "");
    EXPECT_EQ(r.aim, 5);
    EXPECT_EQ(r.password, "Tiger Eye");  // clearSlot leaves the password alone

    EXPECT_EQ(bells, 1);
    EXPECT_EQ(attrOf(c.message), 0x4E);
    EXPECT_EQ(console.textAttr(), 0x07);
    // The 1 taken off stands for the bell, which counts in the centring: "File not found!" has 15
    // letters and gets (80 - 1 - 15) / 2 - 1 = 31 blanks. "Press a key." comes without a bell and
    // gets (80 - 12) / 2 - 1 = 33.
    const std::string centred(
        static_cast<std::size_t>((80 - 1 - static_cast<int>(std::string(c.message).size())) / 2 - 1), ' ');
    EXPECT_EQ(row(1), centred + c.message);
    EXPECT_EQ(row(2), std::string(33, ' ') + "Press a key.");
    EXPECT_EQ(attrOf("Press a key."), 0x07);
    // One fresh key was taken; the next one is still to come.
    EXPECT_TRUE(keyboard.waiting().empty());
    EXPECT_EQ(keyboard.toCome(), std::vector<std::uint8_t>{'m'});
    // No read found the keyboard empty, so the fixture's fallback Esc did not answer in place of a
    // key.
    EXPECT_EQ(keyboard.emptyReads, 0);
  }
}

// The folder as a player's disk may have it: files that are listed but
// cannot be opened (no read permission), and files that open but break off
// while being read. Everything else is the real folder.
class DamagedFolder final : public FileSystem {
 public:
  explicit DamagedFolder(FileSystem& real) : real_(real) {}
  std::optional<std::string> resolve(std::string_view name) const override { return real_.resolve(name); }
  // Broken files pass here and fail later in readAll. That difference makes a locked file NotFound
  // and a broken one WrongFormat.
  bool readable(std::string_view name) const override { return !locked(name) && real_.readable(name); }
  std::optional<std::string> readAll(std::string_view name) const override {
    if (locked(name) || broken(name)) return std::nullopt;
    return real_.readAll(name);
  }
  bool writeAtomic(std::string_view name, std::string_view content) override {
    return real_.writeAtomic(name, content);
  }
  std::vector<std::string> list(std::string_view pattern) const override { return real_.list(pattern); }

 private:
  static bool locked(std::string_view name) { return matchesPattern(name, "LOCKED.*"); }
  static bool broken(std::string_view name) { return matchesPattern(name, "BROKEN.*"); }
  // Not owned: the wrapped file system must outlive this object.
  FileSystem& real_;
};

TEST_F(RobotFileIo, AFileThatCannotBeOpenedIsNotFoundAndOneThatBreaksOffIsWrong) {
  makeTank(1, "Tank");
  for (const char* name : {"Locked.KEL", "Broken.KEL"}) put(name, formatRobotFile(slot(1)));
  DamagedFolder damaged(files);
  Platform damagedIo = testing::swapIn(io, damaged);
  Game onDamaged{state, damagedIo};

  EXPECT_FALSE(fileExists(onDamaged, "Locked"));
  EXPECT_FALSE(fileExists(onDamaged, "locked.kel"));
  EXPECT_TRUE(fileExists(onDamaged, "Broken"));
  EXPECT_EQ(readRobotFile(damaged, "Locked.KEL").status, LoadStatus::NotFound);
  EXPECT_EQ(readRobotFile(damaged, "Broken.KEL").status, LoadStatus::WrongFormat);

  struct Case {
    const char* name;
    const char* message;
  };
  for (const Case& c : {Case{"Locked", "File not found!"}, Case{"Broken", "Wrong file format!"}}) {
    SCOPED_TRACE(c.name);
    console.clrScr();
    makeTank(2, c.name);
    keyboard.later("k");
    loadRobotFile(onDamaged, 2);
    EXPECT_EQ(slot(2).inUse, 0);
    EXPECT_NE(screenText().find(c.message), std::string::npos) << screenText();
  }
}

// A folder of one enormous file, made up as it is read: the reader must ask
// only for the start of it.
class EnormousFile final : public FileSystem {
 public:
  EnormousFile(std::string start, char filler) : start_(std::move(start)), filler_(filler) {}
  std::optional<std::string> resolve(std::string_view name) const override {
    return matchesPattern(name, "HUGE.KEL") ? std::optional<std::string>("HUGE.KEL") : std::nullopt;
  }
  std::optional<std::string> readAll(std::string_view) const override {
    // The failure is recorded but the function runs on, so it still has to return a value.
    ADD_FAILURE() << "the whole file was asked for";
    return std::nullopt;
  }
  FileRead readStart(std::string_view name, std::size_t limit) const override {
    asked.push_back(limit);
    if (!resolve(name)) return {};
    // Hands back exactly limit bytes, cutting a longer start and filling up a shorter one, so the
    // file seems to have no end.
    std::string bytes = start_.substr(0, limit);
    bytes.resize(limit, filler_);
    return {ReadStatus::Ok, std::move(bytes)};
  }
  bool writeAtomic(std::string_view, std::string_view) override { return false; }
  std::vector<std::string> list(std::string_view) const override { return {"HUGE.KEL"}; }

  // The limits asked for, in order; a single entry shows that the file was read once. It is
  // mutable because readStart is const.
  mutable std::vector<std::size_t> asked;

 private:
  std::string start_;
  char filler_;
};

TEST_F(RobotFileIo, AnEnormousFileIsDecidedOnFromItsStart) {
  makeTank(1, "Tank");
  EnormousFile zeros("", '\0');
  EXPECT_EQ(readRobotFile(zeros, "Huge.KEL").status, LoadStatus::BadFormat);
  EXPECT_EQ(zeros.asked, std::vector<std::size_t>{RobotFileReadLimit});

  // A good robot with endless lines of junk behind it loads.
  EnormousFile padded(formatRobotFile(slot(1)), '\n');
  const RobotFileResult read = readRobotFile(padded, "huge.kel");
  ASSERT_EQ(read.status, LoadStatus::Ok);
  EXPECT_EQ(read.data.credits, 12);
  EXPECT_EQ(read.data.program.size(), 100u);
  // The program in the file data counts from 0, so this is the line makeTank put at program[4].
  EXPECT_EQ(read.data.program[3], "Fire");
  EXPECT_EQ(padded.asked, std::vector<std::size_t>{RobotFileReadLimit});
}

TEST_F(RobotFileIo, AReadErrorAfterTheFileOpenedIsAWrongFormat) {
  // The memory file of the process: it opens, but reading it at the start
  // fails, as a failing disk would.
  std::filesystem::create_symlink("/proc/self/mem", folder / "Memory.KEL");
  // Opening succeeds, so the file counts as present; the fault shows only when it is read. The
  // link needs a system with /proc, such as Linux.
  EXPECT_TRUE(fileExists(game, "Memory"));
  EXPECT_EQ(readRobotFile(files, "Memory.KEL").status, LoadStatus::WrongFormat);
  slot(2).name = "Memory";
  keyboard.later("k");
  loadRobotFile(game, 2);
  EXPECT_EQ(slot(2).inUse, 0);
  EXPECT_EQ(slot(2).name, "None");
  EXPECT_NE(screenText().find("Wrong file format!"), std::string::npos) << screenText();
}

TEST_F(RobotFileIo, NamesThatWouldLeaveTheFolderAreNotFound) {
  makeTank(1, "Tank");
  const auto outside = folder.parent_path() / "Escape.KEL";
  {
    // A good robot really lies outside the folder, so "File not found!" must come from the name
    // being refused. The block closes the stream before the loads below.
    std::ofstream o(outside, std::ios::binary);
    o << formatRobotFile(slot(1));
  }
  std::filesystem::create_directories(folder / "sub");
  put("sub/Deep.KEL", formatRobotFile(slot(1)));

  for (const char* name : {"../Escape", "..\\Escape", "sub/Deep", "Ta\x01nk"}) {
    SCOPED_TRACE(name);
    keyboard.later(" ");
    console.clrScr();
    slot(2).name = name;
    loadRobotFile(game, 2);
    EXPECT_EQ(slot(2).inUse, 0);
    EXPECT_NE(screenText().find("File not found!"), std::string::npos);
    EXPECT_FALSE(fileExists(game, name));

    makeTank(3, name);
    EXPECT_FALSE(writeRobotFile(game, 3));
  }
  // This file lies beside the test's folder, where the fixture's clean-up does not reach it.
  std::filesystem::remove(outside);
  EXPECT_EQ(files.list("*"), std::vector<std::string>{"sub"});  // nothing written
}

TEST_F(RobotFileIo, AFailedSaveIsReportedAndKeepsTheOldFileAndTheRobot) {
  makeTank(1, "Tank");
  ASSERT_TRUE(writeRobotFile(game, 1));
  const std::string before = get("Tank.KEL");

  makeTank(2, "a/b");
  EXPECT_FALSE(writeRobotFile(game, 2));
  // A folder in the way of the file: the write fails after the data went out.
  std::filesystem::create_directories(folder / "Busy.KEL");
  makeTank(3, "Busy");
  EXPECT_FALSE(writeRobotFile(game, 3));

  keyboard.type("z");
  keyboard.later("k");
  reportWriteError(game, 3);
  // The one bell belongs to the report; the two failed writes before it rang none.
  EXPECT_EQ(bells, 1);
  EXPECT_EQ(attrOf("Could not save Busy.KEL!"), 0x4E);
  EXPECT_NE(screenText().find("Press a key."), std::string::npos);
  EXPECT_TRUE(keyboard.toCome().empty());
  EXPECT_EQ(slot(3).inUse, 1);
  EXPECT_EQ(slot(3).name, "Busy");
  EXPECT_EQ(get("Tank.KEL"), before);

  console.clrScr();
  keyboard.later("k");
  // The control character is shown as a question mark; printed as it is, it would ring the bell
  // once more.
  slot(4).name = "Bad\x07Name";
  reportWriteError(game, 4);
  EXPECT_EQ(bells, 2);  // the message's own bell only
  EXPECT_NE(screenText().find("Could not save Bad?Name.KEL!"), std::string::npos);
}

// "notes" gets .KEL added and so misses notes.txt, while "Robbie.KE" already has an extension and
// is looked up as it stands.
TEST_F(RobotFileIo, FileExistsAddsTheExtensionOnlyToBareNames) {
  put("ROBBIE.KEL", "x");
  put("notes.txt", "x");
  EXPECT_TRUE(fileExists(game, "Robbie"));
  EXPECT_TRUE(fileExists(game, "robbie.kel"));
  EXPECT_TRUE(fileExists(game, "NOTES.TXT"));
  EXPECT_FALSE(fileExists(game, "notes"));
  EXPECT_FALSE(fileExists(game, "Robbie.KE"));
  EXPECT_FALSE(fileExists(game, ""));
}

TEST_F(RobotFileIo, ScreenlessReaderAnswersForTheTools) {
  makeTank(1, "Tank");
  put("Tank.KEL", formatRobotFile(slot(1)));
  const auto ok = readRobotFile(files, "tank.kel");
  ASSERT_EQ(ok.status, LoadStatus::Ok);
  EXPECT_EQ(ok.data, robotFileData(slot(1)));
  EXPECT_EQ(readRobotFile(files, "none.kel").status, LoadStatus::NotFound);
  EXPECT_EQ(readRobotFile(files, "../Tank.KEL").status, LoadStatus::NotFound);
  // The robot's name is not part of the data, so the copy saved as Other has the same bytes as
  // Tank.KEL.
  EXPECT_TRUE(writeRobotData(files, "Other", ok.data));
  EXPECT_EQ(get("Other.KEL"), get("Tank.KEL"));
}

}  // namespace
}  // namespace kelvors
