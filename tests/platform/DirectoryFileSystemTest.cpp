#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/DirectoryFileSystem.h"
#include "tests/support/ScratchFolder.h"

namespace kelvors {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, inside another one so that escaping it can be
// tried: base/inside is the game's folder, base holds a file it must not
// reach.
class DirectoryFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(base / "inside");
    folder = base / "inside";
  }

  static void put(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
  }
  static std::string get(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::ScratchFolder scratch;
  fs::path base = scratch.path();
  fs::path folder;
};

TEST_F(DirectoryFileSystemTest, NamesMeetWhateverTheirCase) {
  put(folder / "Tank.kel", "tank");
  put(folder / "ROBBIE.KEL", "robbie");
  DirectoryFileSystem files(folder);

  struct Case {
    const char* asked;
    const char* found;
  };
  for (const Case& c : {Case{"Tank.kel", "Tank.kel"}, Case{"TANK.KEL", "Tank.kel"}, Case{"tank.KeL", "Tank.kel"},
                        Case{"robbie.kel", "ROBBIE.KEL"}}) {
    SCOPED_TRACE(c.asked);
    ASSERT_TRUE(files.resolve(c.asked).has_value());
    EXPECT_EQ(*files.resolve(c.asked), c.found);
    EXPECT_TRUE(files.exists(c.asked));
  }
  EXPECT_EQ(files.readAll("TANK.KEL").value_or("?"), "tank");
  EXPECT_FALSE(files.resolve("Tank").has_value());
  EXPECT_FALSE(files.readAll("missing.kel").has_value());
}

TEST_F(DirectoryFileSystemTest, AnExactMatchWinsOverOtherCases) {
  put(folder / "abc.kel", "lower");
  put(folder / "ABC.KEL", "upper");
  DirectoryFileSystem files(folder);
  EXPECT_EQ(files.readAll("abc.kel").value_or("?"), "lower");
  EXPECT_EQ(files.readAll("ABC.KEL").value_or("?"), "upper");
  // Neither exact: the first by name, the same on every run.
  EXPECT_EQ(files.resolve("Abc.Kel").value_or("?"), "ABC.KEL");
}

TEST_F(DirectoryFileSystemTest, NamesNeverLeaveTheFolder) {
  put(base / "outside.kel", "secret");
  fs::create_directories(folder / "sub");
  put(folder / "sub" / "deep.kel", "deep");
  DirectoryFileSystem files(folder);
  for (const char* name : {"../outside.kel", "..\\outside.kel", "sub/deep.kel", "/etc/passwd", "", ".", "..",
                           "a\x01.kel", "c:outside.kel"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(files.resolve(name).has_value());
    EXPECT_FALSE(files.readAll(name).has_value());
    EXPECT_FALSE(files.writeAtomic(name, "x"));
  }
  EXPECT_EQ(get(base / "outside.kel"), "secret");
  EXPECT_EQ(get(folder / "sub" / "deep.kel"), "deep");
  // A folder is not a file.
  EXPECT_FALSE(files.resolve("sub").has_value());
}

TEST_F(DirectoryFileSystemTest, WritingReplacesTheFileOfAnyCaseAndLeavesNoTemporaryFile) {
  put(folder / "Tank.KEL", "old");
  fs::permissions(folder / "Tank.KEL", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  DirectoryFileSystem files(folder);

  ASSERT_TRUE(files.writeAtomic("TANK.kel", std::string("new\r\n\0bytes", 12)));
  EXPECT_EQ(entries(), std::vector<std::string>{"Tank.KEL"});
  EXPECT_EQ(get(folder / "Tank.KEL"), std::string("new\r\n\0bytes", 12));
  EXPECT_EQ(fs::status(folder / "Tank.KEL").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  ASSERT_TRUE(files.writeAtomic("Fresh.KEL", ""));
  EXPECT_EQ(entries(), (std::vector<std::string>{"Fresh.KEL", "Tank.KEL"}));
  EXPECT_EQ(get(folder / "Fresh.KEL"), "");
}

TEST_F(DirectoryFileSystemTest, AFailedWriteKeepsTheOldFileAndReportsIt) {
  // A folder of that name cannot be replaced by a file: the rename fails
  // after the temporary file was written.
  fs::create_directories(folder / "busy.kel");
  put(folder / "busy.kel" / "inner", "keep");
  DirectoryFileSystem files(folder);
  EXPECT_FALSE(files.writeAtomic("busy.kel", "data"));
  EXPECT_EQ(get(folder / "busy.kel" / "inner"), "keep");
  EXPECT_EQ(entries(), std::vector<std::string>{"busy.kel"});

  DirectoryFileSystem gone(base / "no-such-folder");
  EXPECT_FALSE(gone.writeAtomic("a.kel", "data"));
  EXPECT_TRUE(gone.list("*.*").empty());
}

TEST_F(DirectoryFileSystemTest, WhatANameStandsForAndWhatAWriteMakesOfIt) {
  put(folder / "Tank.KEL", "tank");
  fs::create_directory(folder / "Dir.KEL");
  ASSERT_EQ(::mkfifo((folder / "Pipe.KEL").c_str(), 0644), 0);
  fs::create_symlink("/dev/null", folder / "Null.KEL");
  fs::create_symlink("nowhere", folder / "Gone.KEL");
  fs::create_symlink("Tank.KEL", folder / "Link.KEL");
  DirectoryFileSystem files(folder);

  struct Case {
    const char* name;
    EntryKind kind;
  };
  for (const Case& c :
       {Case{"tank.kel", EntryKind::File}, Case{"Link.KEL", EntryKind::File}, Case{"Dir.KEL", EntryKind::Folder},
        Case{"Pipe.KEL", EntryKind::Other}, Case{"Null.KEL", EntryKind::Other}, Case{"Gone.KEL", EntryKind::Other},
        Case{"Missing.KEL", EntryKind::None}, Case{"../inside", EntryKind::None}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(files.entryKind(c.name), c.kind);
  }
  // Nothing but a regular file is read, and a pipe is never waited on.
  for (const char* name : {"Pipe.KEL", "Null.KEL", "Gone.KEL", "Dir.KEL"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(files.readable(name));
    EXPECT_EQ(files.readStart(name, 100).status, ReadStatus::NotFound);
  }

  // Written over, each becomes a file of the usual mode, whatever mode the
  // thing it replaced had (the device behind a link is writable by all, the
  // file behind the other only by its owner); the link's file stays.
  fs::permissions(folder / "Tank.KEL", fs::perms::owner_read | fs::perms::owner_write);
  const mode_t mask = ::umask(022);
  for (const char* name : {"Pipe.KEL", "Null.KEL", "Gone.KEL", "Link.KEL"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(files.writeAtomic(name, "robot"));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / name)));
    EXPECT_EQ(get(folder / name), "robot");
    EXPECT_EQ(fs::status(folder / name).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  }
  ::umask(mask);
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
  EXPECT_EQ(get(folder / "Tank.KEL"), "tank");
}

TEST_F(DirectoryFileSystemTest, ReadingStopsAtTheLimitAndReportsAFailedRead) {
  const std::string text(200000, 'k');
  put(folder / "Big.KEL", text);
  DirectoryFileSystem files(folder);
  for (const std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{65536}, std::size_t{150001}}) {
    const FileRead read = files.readStart("big.kel", limit);
    EXPECT_EQ(read.status, ReadStatus::Ok);
    EXPECT_EQ(read.bytes, text.substr(0, limit));
  }
  EXPECT_EQ(files.readStart("big.kel", 1000000).bytes, text);
  EXPECT_EQ(files.readAll("big.kel").value_or(""), text);
  EXPECT_EQ(files.readStart("none.kel", 10).status, ReadStatus::NotFound);

  // The memory file of the process opens but cannot be read at its start.
  fs::create_symlink("/proc/self/mem", folder / "Mem.KEL");
  EXPECT_TRUE(files.readable("mem.kel"));
  EXPECT_EQ(files.readStart("mem.kel", 100).status, ReadStatus::Failed);
  EXPECT_FALSE(files.readAll("mem.kel").has_value());
}

// Whether the file can be opened, asked as a user without special rights:
// root opens any file whatever its mode, so as root the question is put by
// a child process that has given its rights up.
bool readableAsAUser(const DirectoryFileSystem& files, const std::string& name) {
  if (::geteuid() != 0) return files.readable(name);
  const pid_t child = ::fork();
  if (child == 0) {
    const uid_t nobody = 65534;
    if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(2);
    ::_exit(files.readable(name) ? 1 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 2) << "could not give the rights up";
  return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

TEST(DirectoryFileSystemReadable, AFileWithoutReadPermissionExistsButIsNotReadable) {
  // A folder anyone may enter, so that the user without rights can look in.
  char pattern[] = "/tmp/kelvors-readable-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  const fs::path folder = pattern;
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  for (const char* name : {"Open.KEL", "Locked.KEL"}) {
    std::ofstream(folder / name) << "x";
    fs::permissions(folder / name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  fs::permissions(folder / "Locked.KEL", fs::perms::none);

  const DirectoryFileSystem files(folder);
  EXPECT_TRUE(files.exists("locked.kel"));
  EXPECT_FALSE(readableAsAUser(files, "locked.kel"));
  EXPECT_TRUE(readableAsAUser(files, "open.kel"));
  EXPECT_FALSE(files.readable("missing.kel"));
  fs::remove_all(folder);
}

TEST_F(DirectoryFileSystemTest, ListingMatchesThePatternWithoutCaseAndSorts) {
  for (const char* name : {"zed.KEL", "Alpha.kel", "beta.Kel", "notes.txt", "kel", "gamma.kelx"})
    put(folder / name, "");
  DirectoryFileSystem files(folder);
  EXPECT_EQ(files.list("*.kel"), (std::vector<std::string>{"Alpha.kel", "beta.Kel", "zed.KEL"}));
  EXPECT_EQ(files.list("?ED.*"), std::vector<std::string>{"zed.KEL"});
  EXPECT_TRUE(files.list("*.img").empty());
}

// A save cut short leaves its temporary file; the next start removes those
// older than a minute, and nothing else: not a fresh one (another game may
// be saving), not a link or a folder named like one, not a player's file.
TEST_F(DirectoryFileSystemTest, StaleTemporarySavesAreRemovedAndNothingElse) {
  const std::vector<std::string> ours = {".TANK.KEL.tmp123-0", ".a b.KEL.tmp9-17"};
  const std::vector<std::string> others = {
      ".TANK.KEL.tmp123-0x", "TANK.KEL.tmp1-2", ".TANK.KEL.tmp-1", ".x.tmp12", "TANK.KEL", ".fresh.KEL.tmp5-5"};
  for (const std::string& name : ours) put(folder / name, "half a robot");
  for (const std::string& name : others) put(folder / name, "keep");
  fs::create_symlink(base / "outside.txt", folder / ".LINK.KEL.tmp1-1");
  put(base / "outside.txt", "outside");
  fs::create_directory(folder / ".DIR.KEL.tmp1-1");
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  for (const auto& e : fs::directory_iterator(folder)) {
    if (e.path().filename() != ".fresh.KEL.tmp5-5" && !fs::is_symlink(e.symlink_status()))
      fs::last_write_time(e.path(), old);
  }
  const DirectoryFileSystem files(folder);
  std::vector<std::string> expected = ours;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(files.removeStaleTemporaries(), expected);
  for (const std::string& name : ours) EXPECT_FALSE(fs::exists(fs::symlink_status(folder / name))) << name;
  for (const std::string& name : others) EXPECT_TRUE(fs::exists(folder / name)) << name;
  EXPECT_TRUE(fs::is_symlink(folder / ".LINK.KEL.tmp1-1"));
  EXPECT_TRUE(fs::is_directory(folder / ".DIR.KEL.tmp1-1"));
  EXPECT_EQ(get(base / "outside.txt"), "outside");
}

}  // namespace
}  // namespace kelvors
