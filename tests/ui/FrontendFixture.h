// A whole machine for in-process tests of the game's screens: a real text
// console and real graphics pages, keys that arrive one at a time as the
// code under test looks for them, and a host whose end of the program
// unwinds back into the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FakePlatform.h"
#include "app/StartUp.h"
#include "battle/ImageSetLoader.h"
#include "core/GameState.h"
#include "platform/DirectoryFileSystem.h"
#include "platform/Host.h"
#include "platform/PixelGraphics.h"

namespace kelvors::testing {

// Thrown when the code under test keeps waiting for keys the test never
// gives it: a hang turned into a failure.
struct OutOfKeys {};
// Thrown by the test host where the real one would end the process.
struct ProgramExit {
  int code;
};

// Keys come in one at a time, each when the buffer is empty and the code
// looks at the keyboard, as a typist's do; flushing drops only what has
// already arrived.
class StepKeyboard final : public Keyboard {
 public:
  void text(std::string_view keys) {
    for (char c : keys) pending.push_back(static_cast<std::uint8_t>(c));
  }
  void ext(std::uint8_t scanCode) {
    pending.push_back(0);
    pending.push_back(scanCode);
  }
  bool keyPressed() override {
    if (buffer.empty() && !pending.empty()) {
      buffer.push_back(pending.front());
      pending.pop_front();
      // The scan code of an extended key comes with its 0; the Insert key
      // flips the toggle as it arrives, as the keyboard's own does.
      if (buffer.back() == 0 && !pending.empty()) {
        buffer.push_back(pending.front());
        pending.pop_front();
        if (buffer.back() == scan::Ins) insert = !insert;
      }
    }
    if (buffer.empty() && ++emptyPolls > MaxEmptyPolls) throw OutOfKeys{};
    return !buffer.empty();
  }
  std::uint8_t readKey() override {
    while (!keyPressed()) {
    }
    const std::uint8_t k = buffer.front();
    buffer.pop_front();
    return k;
  }
  void flush() override { buffer.clear(); }
  bool insertMode() const override { return insert; }
  bool idle() const { return buffer.empty() && pending.empty(); }

  static constexpr int MaxEmptyPolls = 100000;
  std::deque<std::uint8_t> buffer;
  std::deque<std::uint8_t> pending;
  int emptyPolls = 0;
  bool insert = false;
};

// Keys of a table case: a plain code, or an extended key as minus its scan
// code, so that a case lists its keys on one line.
using Keys = std::vector<int>;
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
  TextConsole console;
  PixelGraphics graphics;
  NullVideo video{VideoMode::Text};
  StepKeyboard keyboard;
  NullSpeaker speaker;
  VirtualClock clock;
  NullFileSystem files;
  NullPrinter printer;
  NullOutput out;
  Platform io{console, graphics, video, keyboard, speaker, clock, files, printer, out};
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
};

// Types the keys of a case, one at a time as the code under test looks.
inline void give(Frontend& f, const Keys& keys) {
  for (int k : keys) {
    if (k < 0) {
      f.keyboard.ext(static_cast<std::uint8_t>(-k));
    } else {
      f.keyboard.text(std::string(1, static_cast<char>(k)));
    }
  }
}

}  // namespace kelvors::testing
