#include "factory/RosterCommands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <vector>

#include "../files/FilesFixture.h"
#include "files/RobotFileIo.h"
#include "ui/FactoryScreen.h"

namespace kelvors {
namespace {

class RosterCommands : public files_test::FilesFixture {
 protected:
  RosterCommands() {
    drawFactoryScreen(game);
    console.setTextBackground(1);
  }
  // Keys pressed one by one as the command looks for them; an extended key
  // is given as minus its scan code.
  void press(std::initializer_list<int> keys) { keyboard.laterKeys(keys); }
  // Row `r` of the work window (screen columns 2 to 79), trailing blanks
  // removed.
  std::string workRow(int r) const {
    const std::string s = row(r).substr(1, 78);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  bool idle() const { return keyboard.idle(); }
  static RobotFileData robot(std::int16_t credits) {
    RobotFileData data;
    data.credits = credits;
    data.program = {"Move"};
    return data;
  }
};

struct SlotAnswer {
  int key;
  std::optional<int> slot;
};

class AskSlot : public RosterCommands, public ::testing::WithParamInterface<SlotAnswer> {};

TEST_P(AskSlot, TakesADigitFromOneToFiveAndNothingElse) {
  press({GetParam().key});
  EXPECT_EQ(askSlot(game, "Which one to cancel? (1,2,3,4,5) "), GetParam().slot);
  // The whole key is taken: an arrow's scan code is not left for the menu.
  EXPECT_TRUE(idle());
  const std::string echo = GetParam().slot ? std::string(1, static_cast<char>('1' + *GetParam().slot)) : "";
  EXPECT_EQ(workRow(7), std::string(21, ' ') + "Which one to cancel? (1,2,3,4,5)" + (echo.empty() ? "" : " " + echo));
}

INSTANTIATE_TEST_SUITE_P(Keys, AskSlot,
                         ::testing::Values(SlotAnswer{'1', 0}, SlotAnswer{'5', 4}, SlotAnswer{'3', 2},
                                           SlotAnswer{'0', std::nullopt}, SlotAnswer{'6', std::nullopt},
                                           SlotAnswer{'a', std::nullopt}, SlotAnswer{key::Enter, std::nullopt},
                                           SlotAnswer{key::Esc, std::nullopt}, SlotAnswer{-scan::Right, std::nullopt},
                                           SlotAnswer{-scan::F1, std::nullopt}),
                         [](const ::testing::TestParamInfo<SlotAnswer>& param) {
                           return "Case" + std::to_string(param.index);
                         });

struct OverwriteAnswer {
  int key;
  bool overwrites;
};

class SaveOverwrite : public RosterCommands, public ::testing::WithParamInterface<OverwriteAnswer> {};

TEST_P(SaveOverwrite, OnlyNKeepsTheFile) {
  // On disk under another case: the save replaces that file, it does not
  // write a second one beside it.
  put("alpha.kel", formatRobotFile(robot(1)));
  slot(1).name = "ALPHA";
  applyRobotFile(robot(2), slot(1));
  // The listing of the one file takes the first key and goes on.
  press({'x', '2', GetParam().key});
  saveCommand(game);

  EXPECT_TRUE(idle());
  EXPECT_EQ(get("alpha.kel"), formatRobotFile(robot(GetParam().overwrites ? 2 : 1)));
  EXPECT_FALSE(std::filesystem::exists(folder / "ALPHA.KEL"));
  EXPECT_NE(screenText().find("Do you want to overwrite it? (Y/N)"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Keys, SaveOverwrite,
                         ::testing::Values(OverwriteAnswer{'y', true}, OverwriteAnswer{'Y', true},
                                           OverwriteAnswer{key::Enter, true}, OverwriteAnswer{'x', true},
                                           OverwriteAnswer{-scan::Down, true}, OverwriteAnswer{'n', false},
                                           OverwriteAnswer{'N', false}),
                         [](const ::testing::TestParamInfo<OverwriteAnswer>& param) {
                           return "Case" + std::to_string(param.index);
                         });

TEST_F(RosterCommands, ListingShowsBaseNamesInCapitalsInOrderOfTheNameShown) {
  for (const char* name : {"zed.KEL", "beta.kel", "ALPHA.Kel", "notes.txt", "kel", "Tab\tName.kel"}) put(name, "");
  std::filesystem::create_directory(folder / "DIR.KEL");  // every kind of entry, as the DOS search gave them
  EXPECT_EQ(robotFileNames(files), (std::vector<std::string>{"ALPHA", "BETA", "DIR", "TAB?NAME", "ZED"}));

  EXPECT_EQ(listingCell("ALPHA"), std::string(13, ' ') + "ALPHA" + std::string(8, ' '));
  EXPECT_EQ(listingCell("ABCDEFGH").size(), 26u);
  // A longer name (only Linux can have one) is not cut; it pushes the row on.
  EXPECT_EQ(listingCell("ABCDEFGHIJKLMNOPQRST"), "ABCDEFGHIJKLMNOPQRST" + std::string(8, ' '));
}

TEST_F(RosterCommands, AnyKeyButEscWhileTheListingRunsIsSwallowed) {
  for (int i = 0; i < 5; ++i) put("R" + std::to_string(i) + ".KEL", "");
  keyboard.type("x");
  listRobotFiles(game);
  EXPECT_TRUE(idle());
  EXPECT_NE(row(8).find("R4"), std::string::npos);
  keyboard.type("\x1b");
  drawFactoryScreen(game);
  listRobotFiles(game);
  EXPECT_EQ(workRow(7), std::string(16, ' ') + "R0");
}

TEST_F(RosterCommands, RobotNamesNeverReachOutsideTheFolder) {
  const std::filesystem::path outside = folder.parent_path() / "OUTSIDE.KEL";
  {
    DirectoryFileSystem parent(folder.parent_path());
    ASSERT_TRUE(writeRobotData(parent, "OUTSIDE", robot(5)));
  }
  const std::string before = get("../OUTSIDE.KEL");

  // Loading "../OUTSIDE" finds nothing.
  resetRoster(state);
  keyboard.type("../OUTSIDE\r");
  keyboard.later(" ");  // the reader's "Press a key."
  loadCommand(game);
  EXPECT_EQ(slot(1).inUse, 0);
  EXPECT_EQ(slot(1).name, "None");
  EXPECT_NE(screenText().find("File not found!"), std::string::npos);

  // A name with a path in it is refused by the writer, reported, and no
  // file appears anywhere.
  slot(0).name = "../OUTSID";
  press({'1', ' '});
  saveCommand(game);
  EXPECT_NE(screenText().find("Could not save ../OUTSID.KEL!"), std::string::npos);
  EXPECT_EQ(get("../OUTSIDE.KEL"), before);
  EXPECT_FALSE(std::filesystem::exists(folder.parent_path() / "OUTSID.KEL"));
  EXPECT_EQ(slot(0).inUse, 1) << "the robot stays";
  std::filesystem::remove(outside);
}

TEST_F(RosterCommands, WhatStandsUnderTheNameIsAskedAboutAndAFolderIsNeverReplaced) {
  namespace fs = std::filesystem;
  ASSERT_EQ(::mkfifo((folder / "PIPE.KEL").c_str(), 0644), 0);
  fs::create_symlink("/dev/null", folder / "NULL.KEL");
  fs::create_symlink("nowhere", folder / "GONE.KEL");
  put("LOCKED.KEL", "mine");
  fs::permissions(folder / "LOCKED.KEL", fs::perms::none);
  applyRobotFile(robot(7), slot(0));
  // The listing takes a waiting key at each name it shows.
  auto answer = [this](std::initializer_list<int> keys) {
    for (std::size_t i = 0; i < robotFileNames(files).size(); ++i) press({'x'});
    press(keys);
  };

  const mode_t mask = ::umask(022);
  for (const char* name : {"PIPE", "NULL", "GONE", "LOCKED"}) {
    SCOPED_TRACE(name);
    const fs::path path = folder / (std::string(name) + ".KEL");
    const fs::file_type before = fs::symlink_status(path).type();
    slot(0).name = name;

    // "n" leaves it as it was.
    console.clrScr();
    answer({'1', 'n'});
    saveCommand(game);
    EXPECT_TRUE(idle());
    EXPECT_NE(screenText().find("That file already exists."), std::string::npos) << screenText();
    EXPECT_EQ(fs::symlink_status(path).type(), before);

    // Any other key replaces it by the robot's file, of the usual mode.
    answer({'1', 'y'});
    saveCommand(game);
    EXPECT_TRUE(idle());
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    EXPECT_EQ(get(std::string(name) + ".KEL"), formatRobotFile(slot(0)));
    if (std::string(name) != "LOCKED") {
      EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    }
  }
  ::umask(mask);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  // A folder is refused before anything is asked or written.
  fs::create_directory(folder / "DIR.KEL");
  slot(0).name = "DIR";
  console.clrScr();
  answer({'1', ' '});
  saveCommand(game);
  EXPECT_TRUE(idle());
  EXPECT_EQ(screenText().find("That file already exists."), std::string::npos);
  EXPECT_NE(screenText().find("Could not save DIR.KEL!"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(folder / "DIR.KEL"));
  EXPECT_TRUE(fs::is_empty(folder / "DIR.KEL"));
}

}  // namespace
}  // namespace kelvors
