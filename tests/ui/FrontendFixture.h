// A whole machine for in-process tests of the game's screens: a real text
// console and real graphics pages, keys that arrive one at a time as the
// code under test looks for them, and a host whose end of the program
// unwinds back into the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "app/StartUp.h"
#include "battle/ImageSetLoader.h"
#include "core/GameState.h"
#include "platform/DirectoryFileSystem.h"
#include "platform/Host.h"
#include "platform/PixelGraphics.h"
#include "tests/support/TestMachine.h"

namespace kelvors::testing {

// Thrown by the test host where the real one would end the process.
struct ProgramExit {
  int code;
};

// Keys of table cases by name.
namespace caseKeys {
inline constexpr int Up = -scan::Up, Down = -scan::Down, Left = -scan::Left, Right = -scan::Right, F1 = -scan::F1,
                     F2 = -(scan::F1 + 1), Home = -scan::Home, End = -scan::End, PgUp = -scan::PgUp, PgDn = -scan::PgDn,
                     Ins = -scan::Ins, Del = -scan::Del, BackTab = -scan::BackTab;
inline constexpr int Enter = key::Enter, Esc = key::Esc, Tab = key::Tab, Backspace = key::Backspace;
}  // namespace caseKeys

class TestHost final : public Host {
 public:
  explicit TestHost(Platform& io) : io_(io) {}
  Platform& platform() override { return io_; }
  std::uint32_t seed() const override { return 1234; }
  [[noreturn]] void exitProgram(int code) override { throw ProgramExit{code}; }

 private:
  Platform& io_;
};

struct Frontend {
  // The screens' machine: a text screen to start with and real graphics
  // pages; `swaps` puts services of a test's own in the machine.
  Frontend() : Frontend(TestMachine::Setup{}) {}
  explicit Frontend(TestMachine::Setup swaps) : machine(onScreens(swaps)) {
    // Keys are typed as the screens look for them (keyboard.later); a screen
    // that keeps waiting for keys that never come fails the test.
    keyboard.failWhenDry(100000);
  }
  Frontend(const Frontend&) = delete;
  Frontend& operator=(const Frontend&) = delete;

  PixelGraphics graphics;
  TestMachine machine;
  TextConsole& console = machine.console;
  ScriptedKeyboard& keyboard = machine.keyboard;
  NullVideo& video = machine.video;
  VirtualClock& clock = machine.virtualClock;
  Platform& io = machine.io;
  std::unique_ptr<GameState> state = std::make_unique<GameState>();
  Game game{*state, io};
  TestHost host{io};
  Session session{host};

  // The game's own pictures, for screens that draw them.
  void loadPictures() {
    DirectoryFileSystem gameDir(KELVORS_GAME_DIR);
    ASSERT_EQ(loadImageSet(gameDir, state->images), ImageLoadResult::Ok);
  }

  // Screen row `row` (1-based), columns `from` to `to`, as characters.
  std::string text(int row, int from = 1, int to = TextConsole::Cols) const {
    std::string s;
    for (int col = from; col <= to; ++col) s += static_cast<char>(console.cell(col, row).ch);
    return s;
  }

 private:
  TestMachine::Setup onScreens(TestMachine::Setup setup) {
    setup.mode = VideoMode::Text;
    if (setup.graphics == nullptr) setup.graphics = &graphics;
    return setup;
  }
};

// Types the keys of a case, one at a time as the code under test looks.
inline void give(Frontend& f, const Keys& keys) { f.keyboard.laterKeys(keys); }

}  // namespace kelvors::testing
