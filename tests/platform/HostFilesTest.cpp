#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/HostFiles.h"

namespace kelvors {
namespace {

namespace fs = std::filesystem;

class HostFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::current_path() /
             (std::string("hostfiles-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  static void put(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  static std::string get(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path folder;
};

// Where a regular file stands, or nothing, the text arrives whole through a
// file of its own: the entry is untouched until the commit, a link is
// replaced and never written through, a file keeps its mode, and nothing
// else is left in the folder.
TEST_F(HostFilesTest, RegularFilesAndNewNamesAreReplacedWhole) {
  put(folder / "old.txt", "old text");
  ::chmod((folder / "old.txt").c_str(), 0600);
  put(folder / "target.txt", "must stay");
  fs::create_symlink(folder / "target.txt", folder / "link.txt");
  fs::create_symlink(folder / "nowhere.txt", folder / "dangling.txt");
  for (const char* name : {"new.txt", "old.txt", "link.txt", "dangling.txt"}) {
    std::string error;
    std::optional<OutputFile> out = OutputFile::open(folder / name, error);
    ASSERT_TRUE(out) << name << ": " << error;
    ASSERT_TRUE(out->write("first "));
    ASSERT_TRUE(out->write("second"));
    if (std::string(name) == "old.txt") {
      EXPECT_EQ(get(folder / name), "old text");
    }
    ASSERT_TRUE(out->commit()) << name;
    EXPECT_EQ(get(folder / name), "first second") << name;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / name))) << name;
  }
  EXPECT_EQ(get(folder / "target.txt"), "must stay");
  EXPECT_FALSE(fs::exists(folder / "nowhere.txt"));
  EXPECT_EQ(fs::status(folder / "old.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(entries(), (std::vector<std::string>{"dangling.txt", "link.txt", "new.txt", "old.txt", "target.txt"}));

  // Dropped before the commit: the old file stays, no temporary is left.
  {
    std::string error;
    std::optional<OutputFile> out = OutputFile::open(folder / "old.txt", error);
    ASSERT_TRUE(out);
    out->write("never");
  }
  EXPECT_EQ(get(folder / "old.txt"), "first second");
  EXPECT_EQ(entries().size(), 5u);
}

// A device or a named pipe is written straight into and stays what it is;
// a pipe nobody reads is refused within the wait; a folder or a path in a
// folder that does not exist is refused at once, before any work.
TEST_F(HostFilesTest, DevicesAndPipesAreWrittenIntoAndTheRestRefused) {
  std::string error;
  {
    std::optional<OutputFile> out = OutputFile::open("/dev/null", error);
    ASSERT_TRUE(out) << error;
    EXPECT_TRUE(out->write("nothing kept"));
    EXPECT_TRUE(out->commit());
  }
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));

  const fs::path pipe = folder / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  std::string received;
  std::thread reader([&] {
    std::ifstream in(pipe, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    received = s.str();
  });
  {
    std::optional<OutputFile> out = OutputFile::open(pipe, error);
    ASSERT_TRUE(out) << error;
    const std::string big(300000, 'x');  // more than a pipe holds at once
    EXPECT_TRUE(out->write(big));
    EXPECT_TRUE(out->commit());
  }
  reader.join();
  EXPECT_EQ(received.size(), 300000u);
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));
  EXPECT_EQ(outputProblem(pipe), std::nullopt);

  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(OutputFile::open(pipe, error, 200));
  EXPECT_NE(error.find("nobody reads the pipe"), std::string::npos) << error;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(pipe)));

  fs::create_directory(folder / "sub");
  EXPECT_FALSE(OutputFile::open(folder / "sub", error));
  EXPECT_NE(error.find("a folder"), std::string::npos) << error;
  EXPECT_TRUE(outputProblem(folder / "sub"));
  EXPECT_FALSE(OutputFile::open(folder / "missing" / "x.txt", error));
  EXPECT_TRUE(outputProblem(folder / "missing" / "x.txt"));
  EXPECT_EQ(outputProblem(folder / "fine.txt"), std::nullopt);
  EXPECT_FALSE(fs::exists(folder / "fine.txt"));

  // A device that takes nothing fails the write, and says so.
  std::optional<OutputFile> full = OutputFile::open("/dev/full", error);
  ASSERT_TRUE(full) << error;
  EXPECT_FALSE(full->write("no room") && full->commit());
  ASSERT_EQ(::stat("/dev/full", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// Reads end within bounds whatever stands there: a file to its limit, a
// pipe within the wait, an endless device at the limit, a folder refused.
TEST_F(HostFilesTest, ReadsAreBoundedInSizeAndTime) {
  std::string error;
  put(folder / "small.txt", "hello");
  EXPECT_EQ(readHostFile(folder / "small.txt", 5, error), "hello");
  EXPECT_FALSE(readHostFile(folder / "small.txt", 4, error));
  EXPECT_NE(error.find("larger than 4 bytes"), std::string::npos) << error;
  EXPECT_FALSE(readHostFile("/dev/zero", 1000, error));
  EXPECT_NE(error.find("larger than 1000 bytes"), std::string::npos) << error;
  EXPECT_EQ(readHostFile("/dev/null", 1000, error), "");
  EXPECT_FALSE(readHostFile(folder, 1000, error));
  EXPECT_NE(error.find("a folder"), std::string::npos) << error;
  EXPECT_FALSE(readHostFile(folder / "missing", 1000, error));

  const fs::path pipe = folder / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ofstream(pipe, std::ios::binary) << "through the pipe";
  });
  EXPECT_EQ(readHostFile(pipe, 1000, error), "through the pipe") << error;
  writer.join();
  // Nobody writes: refused once the wait is over.
  const auto start = std::chrono::steady_clock::now();
  const std::optional<std::string> silent = readHostFile(pipe, 1000, error, 200);
  EXPECT_TRUE(!silent || silent->empty());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

}  // namespace
}  // namespace kelvors
