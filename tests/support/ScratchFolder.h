// A folder of the running test's own for the files it writes: ctest runs
// the tests of a program side by side, and tests sharing a folder cleared
// or overwrote one another's files. The folder is
// KELVORS_TEST_OUT/scratch/SUITE.TEST (a parameterised test's '/' as '-'),
// made empty when the test makes it, and left as the test leaves it, so
// that a person can look at what a failing test wrote.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kelvors::testing {

class ScratchFolder {
 public:
  // The folder of the test running now, emptied.
  ScratchFolder() : path_(folderOfCurrentTest()) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }

  const std::filesystem::path& path() const { return path_; }
  operator const std::filesystem::path&() const { return path_; }  // NOLINT: used where a path is
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
  std::string string() const { return path_.string(); }

  static std::filesystem::path folderOfCurrentTest() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    if (info == nullptr) ADD_FAILURE() << "a scratch folder is made by a test, for that test";
    std::string name = info != nullptr ? std::string(info->test_suite_name()) + "." + info->name() : "outside-a-test";
    for (char& c : name) {
      if (c == '/') c = '-';
    }
    return std::filesystem::path(KELVORS_TEST_OUT) / "scratch" / name;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace kelvors::testing
