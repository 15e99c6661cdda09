// A robot on an arena without a screen, stepping through its program one
// line at a time as the battle turn does. Drawing, sounds and waits are
// recorded by the battle tests' recording services.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "battle/ArenaSetup.h"
#include "core/GameState.h"
#include "language/Executor.h"
#include "language/Tokenizer.h"
#include "platform/Platform.h"
#include "tests/battle/BattleFixture.h"
#include "tests/support/TestMachine.h"

namespace kelvors::test {

class LanguageFixture : public ::testing::Test {
 protected:
  LanguageFixture() {
    state.rng.seed(20261215);
    resetArena(game);
    console.setOutputSink([this](std::string_view text) { printed += text; });
  }

  // An alive robot with the given program (lines 1..n) and memory.
  Robot& makeRobot(int slot, std::initializer_list<std::string_view> lines, int maxMemory = 14, int x = 5, int y = 5,
                   int aim = 0) {
    Robot& r = state.roster[static_cast<std::size_t>(slot)];
    r.inUse = 1;
    r.alive = 1;
    r.name = "Robot" + std::to_string(slot + 1);
    r.x = static_cast<std::uint8_t>(x);
    r.y = static_cast<std::uint8_t>(y);
    r.aim = static_cast<std::uint8_t>(aim);
    r.energy = 500;
    r.maxMemory = static_cast<std::int16_t>(maxMemory);
    r.line = 1;
    r.returnDepth = 0;
    r.returnStack.fill(1);
    int n = 1;
    for (std::string_view text : lines) r.program[static_cast<std::size_t>(n++)] = std::string(text);
    state.arena.at(x, y) = cell::Robot;
    ++state.arena.aliveCount;
    return r;
  }

  Robot& robot(int slot) { return state.roster[static_cast<std::size_t>(slot)]; }
  std::int16_t& var(int slot, char name) {
    const int index = name == '@' ? 0 : name - 'A' + 1;
    return state.variables[static_cast<std::size_t>(slot)][static_cast<std::size_t>(index)];
  }

  // One line of the robot as the turn runs it; returns the line executed.
  int step(int slot = 0) {
    Robot& r = robot(slot);
    const int line = r.line;
    tokenizeLine(state, r.program[static_cast<std::size_t>(line)]);
    executeLine(game, slot);
    advanceLine(r);
    return line;
  }
  // The lines executed on the next `count` steps.
  std::vector<int> steps(int count, int slot = 0) {
    std::vector<int> lines;
    for (int i = 0; i < count; ++i) lines.push_back(step(slot));
    return lines;
  }
  // Executes one text as if it stood on the robot's current line.
  void execute(std::string_view text, int slot = 0) {
    tokenizeLine(state, text);
    executeLine(game, slot);
  }

  Log entries(std::string_view kind) const { return entriesOf(log, kind); }

  GameState state;
  Log log;
  std::string printed;
  RecordingGraphics graphics{log, state.images};
  RecordingSpeaker speaker{log};
  RecordingClock clock{log};
  // An empty read answers 0, no key.
  testing::TestMachine machine{{.emptyKey = 0, .graphics = &graphics, .speaker = &speaker, .clock = &clock}};
  TextConsole& console = machine.console;
  NullVideo& video = machine.video;
  testing::ScriptedKeyboard& keyboard = machine.keyboard;
  Platform& io = machine.io;
  Game game{state, io};
};

}  // namespace kelvors::test
