// Robot files are a player's work: reading never changes one, and a save
// that breaks off at any step leaves the old file or the new one, whole.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "files/RobotFileIo.h"
#include "tests/files/FilesFixture.h"
#include "tests/support/RobotBuilder.h"

namespace kelvors {
namespace {

namespace fs = std::filesystem;
using Fixture = files_test::FilesFixture;

RobotFileData robotData(int armor, const std::string& firstLine) {
  return testing::robotFile({.password = "Open Sesame",
                             .credits = 5,
                             .armor = armor,
                             .firepower = 40,
                             .maxEnergy = 30,
                             .maxMemory = 12,
                             .program = {firstLine, "", "Fire", "Turn Random"}});
}

class RobotFileSafety : public Fixture {
 protected:
  // Bytes, modification time and mode of every entry of the folder.
  struct Seen {
    std::string bytes;
    struct timespec mtime {};
    unsigned mode = 0;
    bool operator==(const Seen& o) const {
      return bytes == o.bytes && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec && mode == o.mode;
    }
  };
  std::map<std::string, Seen> look() const {
    std::map<std::string, Seen> seen;
    for (const auto& e : fs::directory_iterator(folder)) {
      struct stat st {};
      ::stat(e.path().c_str(), &st);
      const std::string name = e.path().filename().string();
      seen[name] = Seen{fs::is_regular_file(e.path()) ? get(name) : std::string(), st.st_mtim, st.st_mode};
    }
    return seen;
  }
};

TEST_F(RobotFileSafety, NoRobotFileIsChangedByReadingIt) {
  const RobotFileData good = robotData(30, "Move");
  put("Good.KEL", formatRobotFile(good));
  std::string edited = formatRobotFile(good);
  edited.replace(edited.find("\r\n30\r\n"), 6, "\r\n99\r\n");
  put("Edited.KEL", edited);
  put("Short.KEL", "header\r\n1\r\n");
  put("Binary.KEL", std::string("\0\xFF\x1A\r\n\x80", 6));
  put("ReadOnly.KEL", formatRobotFile(good));
  fs::permissions(folder / "ReadOnly.KEL", fs::perms::owner_read);
  fs::create_directories(folder / "Folder.KEL");
  const auto before = look();

  // Every way the game reads a robot file, some of them twice.
  for (int round = 0; round < 2; ++round) {
    for (const char* name : {"Good", "good", "Edited", "Short", "Binary", "ReadOnly", "Folder", "Missing"}) {
      SCOPED_TRACE(name);
      slot(1).name = name;
      keyboard.reset();  // a load that works leaves its key unread
      keyboard.later("k");
      loadRobotFile(game, 1);
      fileExists(game, name);
      readRobotFile(files, robotFileName(name));
      files.readAll(robotFileName(name));
      files.readable(robotFileName(name));
      files.resolve(robotFileName(name));
    }
    files.list("*.KEL");
  }
  EXPECT_EQ(slot(1).inUse, 0);  // the last one was missing
  slot(2).name = "ReadOnly";
  loadRobotFile(game, 2);
  EXPECT_EQ(slot(2).inUse, 1) << "a file the player may only read still loads";
  EXPECT_TRUE(look() == before) << "a file or its time stamp changed, or an entry came or went";
}

// System calls that break off at one step of a save: the step-th call
// either fails (and the writer may still clean up) or every call from it on
// fails, as when the program is killed there. A write that breaks off has
// written part of its bytes first.
class BreakingCalls final : public FileCalls {
 public:
  BreakingCalls(int breakAt, bool dies) : breakAt_(breakAt), dies_(dies) {}
  ~BreakingCalls() override {
    for (int fd : open_) ::close(fd);  // what a killed program leaves to the system
  }

  int steps() const { return step_; }

  int open(const char* path, int flags, unsigned mode) override {
    if (breaks()) return fail();
    const int fd = FileCalls::open(path, flags, mode);
    if (fd >= 0) open_.insert(fd);
    return fd;
  }
  long write(int fd, const void* data, std::size_t size) override {
    const bool breaksHere = step_ + 1 == breakAt_;
    if (breaks()) {
      if (breaksHere && size > 1) FileCalls::write(fd, data, size / 2);
      return fail();
    }
    return FileCalls::write(fd, data, size);
  }
  int fchmod(int fd, unsigned mode) override { return breaks() ? fail() : FileCalls::fchmod(fd, mode); }
  int fsync(int fd) override { return breaks() ? fail() : FileCalls::fsync(fd); }
  int close(int fd) override {
    if (breaks()) return fail();
    open_.erase(fd);
    return FileCalls::close(fd);
  }
  int rename(const char* from, const char* to) override { return breaks() ? fail() : FileCalls::rename(from, to); }
  int unlink(const char* path) override { return breaks() ? fail() : FileCalls::unlink(path); }

 private:
  bool breaks() {
    ++step_;
    if (dead_) return true;
    if (step_ != breakAt_) return false;
    if (dies_) dead_ = true;
    return true;
  }
  static int fail() {
    errno = EIO;
    return -1;
  }

  int breakAt_;
  bool dies_;
  bool dead_ = false;
  int step_ = 0;
  std::set<int> open_;
};

TEST_F(RobotFileSafety, ASaveBrokenOffAtAnyStepLeavesTheOldFileOrTheNewOne) {
  const RobotFileData oldRobot = robotData(30, "Move");
  const RobotFileData newRobot = robotData(70, "Backup");
  const std::string oldBytes = formatRobotFile(oldRobot);
  const std::string newBytes = formatRobotFile(newRobot);

  // How many calls a save that does not break makes.
  int steps = 0;
  {
    put("Tank.KEL", oldBytes);
    BreakingCalls counting(0, false);
    DirectoryFileSystem through(folder, counting);
    ASSERT_TRUE(writeRobotData(through, "Tank", newRobot));
    steps = counting.steps();
    ASSERT_EQ(get("Tank.KEL"), newBytes);
  }
  ASSERT_GE(steps, 6);  // open, write, fchmod, fsync, close, rename, ...

  for (const bool hadOld : {true, false}) {
    for (const bool dies : {false, true}) {
      for (int breakAt = 1; breakAt <= steps; ++breakAt) {
        SCOPED_TRACE((hadOld ? "over an old file, " : "a new file, ") + std::string(dies ? "killed" : "failed") +
                     " at step " + std::to_string(breakAt));
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (hadOld) put("Tank.KEL", oldBytes);
        {
          BreakingCalls breaking(breakAt, dies);
          DirectoryFileSystem through(folder, breaking);
          writeRobotData(through, "Tank", newRobot);
        }
        const std::vector<std::string> robots = files.list("*.KEL");
        if (robots.empty()) {
          EXPECT_FALSE(hadOld) << "the old file is gone";
          continue;
        }
        ASSERT_EQ(robots, std::vector<std::string>{"Tank.KEL"});
        const std::string now = get("Tank.KEL");
        EXPECT_TRUE(now == newBytes || (hadOld && now == oldBytes)) << "a broken file:\n" << now;
        const RobotFileResult read = readRobotFile(files, "Tank.KEL");
        ASSERT_EQ(read.status, LoadStatus::Ok);
        EXPECT_TRUE(read.data == newRobot || (hadOld && read.data == oldRobot));
        // Only a killed save may leave its temporary file behind.
        if (!dies) {
          EXPECT_EQ(files.list("*"), std::vector<std::string>{"Tank.KEL"});
        }
      }
    }
  }
}

}  // namespace
}  // namespace kelvors
