// A game on a scratch folder for the robot file tests: a real text console
// and DirectoryFileSystem, a queue of keys, silent services for the rest.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/GameState.h"
#include "core/Roster.h"
#include "platform/DirectoryFileSystem.h"
#include "platform/Platform.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestMachine.h"

namespace kelvors::files_test {

using testing::ScriptedKeyboard;

class CapturedOutput final : public ProcessOutput {
 public:
  void write(std::string_view text) override { written += text; }
  std::string written;
};

class FilesFixture : public ::testing::Test {
 protected:
  FilesFixture() {
    console.setBell([this] { ++bells; });
    resetRoster(state);
  }

  static std::filesystem::path makeFolder(const std::filesystem::path& path) {
    std::filesystem::create_directories(path);
    return path;
  }

  void put(const std::string& name, std::string_view bytes) const {
    std::ofstream o(folder / name, std::ios::binary);
    o << bytes;
  }
  std::string get(const std::string& name) const {
    std::ifstream in(folder / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Screen row `row` (1-based), trailing blanks removed.
  std::string row(int r) const {
    std::string s;
    for (int c = 1; c <= TextConsole::Cols; ++c) s += static_cast<char>(console.cell(c, r).ch);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }
  std::string screenText() const {
    std::string s;
    for (int r = 1; r <= TextConsole::Rows; ++r) s += row(r) + "\n";
    return s;
  }
  // The attribute of the first cell of `text` on the screen.
  int attrOf(std::string_view text) const {
    for (int r = 1; r <= TextConsole::Rows; ++r) {
      const auto at = row(r).find(text);
      if (at != std::string::npos) return console.cell(static_cast<int>(at) + 1, r).attr;
    }
    return -1;
  }

  Robot& slot(int i) { return state.roster[static_cast<std::size_t>(i)]; }

  testing::ScratchFolder scratch;
  // The game's folder, inside the test's own so that a file can be put
  // just outside it.
  std::filesystem::path folder = makeFolder(scratch / "robots");
  DirectoryFileSystem files{folder};
  CapturedOutput out;
  // An empty read answers Esc, so a faulty dialog backs out.
  testing::TestMachine machine{{.emptyKey = key::Esc, .mode = VideoMode::Text, .files = &files, .out = &out}};
  TextConsole& console = machine.console;
  ScriptedKeyboard& keyboard = machine.keyboard;
  Platform& io = machine.io;
  GameState state;
  Game game{state, io};
  int bells = 0;
};

}  // namespace kelvors::files_test
