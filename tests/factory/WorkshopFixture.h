// The factory's robot screens on an in-process machine: the frontend's text
// console and scripted keyboard, with a speaker and a printer that remember
// what they were given, and the roster as the game starts with it.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../ui/FrontendFixture.h"
#include "core/Roster.h"
#include "ui/FactoryScreen.h"

namespace kelvors::testing {

namespace altKeys {
inline constexpr int AltC = -46, AltD = -32, AltE = -18, AltI = -23;
}  // namespace altKeys

class RecordingSpeaker final : public Speaker {
 public:
  void sound(int hz) override { events.push_back(hz); }
  void noSound() override {
    if (!events.empty() && events.back() != 0) events.push_back(0);
  }
  std::vector<int> events;  // tones started, 0 for each silence after one
};

class RecordingPrinter final : public Printer {
 public:
  bool ready() const override { return isReady; }
  bool write(std::string_view text) override {
    ++writes;
    if (writes == failingWrite) return false;
    printed += text;
    return true;
  }
  bool isReady = true;
  int failingWrite = 0;  // the number of the write that fails; 0: none
  int writes = 0;
  std::string printed;
};

struct Workshop {
  RecordingSpeaker speaker;
  RecordingPrinter printer;
  Frontend f{{.speaker = &speaker, .printer = &printer}};
  Game& game = f.game;
  int bells = 0;

  // The factory screen as a command finds it: work window current, light
  // grey on blue, cursor hidden.
  Workshop() {
    resetRoster(*f.state);
    f.console.setBell([this] { ++bells; });
    drawFactoryScreen(game);
    f.console.setTextBackground(1);
    f.console.setCursorShape(CursorShape{0x20, 0});
    f.console.setSavedCursorShape(CursorShape{12, 13});
  }

  Robot& robot(int slot) { return f.state->roster[static_cast<std::size_t>(slot)]; }

  // Runs `screen` until it looks for a key that never comes, so that the
  // screen can be looked at as the player sees it while it waits.
  void runUntilWaiting(const std::function<void()>& screen) { EXPECT_THROW(screen(), KeysRanDry); }

  // Where the highlight bar of the parts panel stands: the screen row whose
  // column 8 is white on red, 0 when there is none.
  int barRow() const {
    for (int row = 12; row <= 22; ++row) {
      if (f.console.cell(8, row).attr == 0x4F) return row;
    }
    return 0;
  }

  bool screenShows(std::string_view text) const {
    for (int row = 1; row <= TextConsole::Rows; ++row) {
      if (f.text(row).find(text) != std::string::npos) return true;
    }
    return false;
  }
};

inline std::string number3(int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d", n);
  return text;
}

}  // namespace kelvors::testing
