// Whole battles in-process: the software graphics adapter (so pages can be
// inspected and written as PNG snapshots), a real text console, a virtual
// clock that records its delays, and a keyboard played from a script whose
// keys come in at given turns. A script that runs dry fails the test instead
// of hanging it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/Battle.h"
#include "battle/ImageSetLoader.h"
#include "core/GameState.h"
#include "platform/DirectoryFileSystem.h"
#include "platform/NullServices.h"
#include "platform/PixelGraphics.h"
#include "platform/Platform.h"
#include "platform/Png.h"
#include "tests/support/RobotBuilder.h"
#include "tests/support/TestMachine.h"

namespace kelvors::test {

using testing::KeysRanDry;

// A virtual clock that also keeps every delay asked for.
class LoopClock final : public Clock {
 public:
  void delay(int ms) override {
    delays.push_back(ms);
    clock.delay(ms);
  }
  TimeOfDay timeOfDay() const override { return clock.timeOfDay(); }
  VirtualClock clock;
  std::vector<int> delays;
};

class LoopSpeaker final : public Speaker {
 public:
  void sound(int hz) override { tones.push_back(hz); }
  void noSound() override {}
  std::vector<int> tones;
};

class BattleLoopFixture : public ::testing::Test {
 protected:
  static constexpr std::uint32_t Seed = 4711;

  BattleLoopFixture() {
    state.rng.seed(Seed);
    state.settings.maxBarriers = 0;
    state.flags.battleRunning = true;
    // A battle looks once a turn; this many empty looks in a row is a wait
    // that the script will never end.
    keyboard.failWhenDry(20000);
  }

  void SetUp() override {
    ASSERT_EQ(loadImageSet(files, state.images), ImageLoadResult::Ok) << "kelvors.img in " << KELVORS_GAME_DIR;
  }

  // A robot in a slot with a program (lines 1..n) and its parts.
  Robot& makeRobot(int slot, const std::string& name, std::vector<std::string> lines, int energy = 50) {
    Robot& r = state.roster[static_cast<std::size_t>(slot)];
    r = testing::buildRobot({.inUse = 1,
                             .name = name,
                             .armor = 10,
                             .firepower = 40,
                             .maxCream = 20,
                             .maxEnergy = energy,
                             .maxMemory = static_cast<int>(lines.size()),
                             .maxRockets = 20,
                             .rocketRange = 10,
                             .program = lines});
    return r;
  }

  // Keys typed at once when the game looks for keys in turn `turn` or
  // later; `seen` runs when it first looks for them, so the screen is then
  // what the player sees while the game waits.
  void atTurn(std::uint32_t turn, std::vector<std::uint8_t> codes, std::function<void()> seen = {}) {
    keyboard.when([this, turn] { return state.battle.turnCounter >= turn; }, std::move(codes), std::move(seen));
  }

  // Keys typed once the battle is over and its last statistics page shows.
  void afterBattle(std::vector<std::uint8_t> codes, std::function<void()> seen = {}) {
    keyboard.when([this] { return !state.flags.battleRunning && graphics.visualPage() == 1; }, std::move(codes),
                  std::move(seen));
  }

  // Runs the battle; a script that runs dry fails the test. True when the
  // battle came back by itself.
  bool battle() {
    try {
      runBattle(game);
    } catch (const KeysRanDry& dry) {
      ADD_FAILURE() << "the key script ran dry at " << dry.where << " in turn " << state.battle.turnCounter << " with "
                    << static_cast<int>(state.arena.aliveCount) << " robots alive";
      return false;
    }
    EXPECT_TRUE(keyboard.idle()) << "keys of the script were left unused";
    return true;
  }

  const std::uint8_t* page(int n) const { return graphics.page(n); }
  int pixel(int pageNo, int x, int y) const { return graphics.page(pageNo)[y * Graphics::Width + x]; }

  // Writes a page into the test's output folder for a person to look at.
  void snapshot(int pageNo, const std::string& name) const {
    const std::filesystem::path dir = std::filesystem::path(KELVORS_TEST_OUT) / "battle";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(writePng((dir / (name + ".png")).string(), graphics.page(pageNo), Graphics::Width, Graphics::Height));
  }

  // True when every pixel of `text`, drawn alone with these settings, shows
  // in `colour` on the page: the text stands there, whatever is around it.
  bool textShown(int pageNo, int x, int y, std::string_view text, Font font, int size, int colour,
                 HJustify h = HJustify::Centre, VJustify v = VJustify::Centre) const {
    PixelGraphics ref;
    ref.setBkColor(0);
    ref.clearDevice();
    ref.setColor(colour);
    ref.setTextStyle(font, 0, size);
    ref.setTextJustify(h, v);
    ref.outTextXY(x, y, text);
    int ink = 0;
    for (int i = 0; i < Graphics::Width * Graphics::Height; ++i) {
      if (ref.page(0)[i] == 0) continue;
      ++ink;
      if (graphics.page(pageNo)[i] != colour) return false;
    }
    return ink > 0;
  }

  GameState state;
  PixelGraphics graphics;
  LoopSpeaker speaker;
  LoopClock clock;
  DirectoryFileSystem files{KELVORS_GAME_DIR};
  testing::TestMachine machine{{.graphics = &graphics, .speaker = &speaker, .clock = &clock, .files = &files}};
  TextConsole& console = machine.console;
  NullVideo& video = machine.video;
  testing::ScriptedKeyboard& keyboard = machine.keyboard;
  Platform& io = machine.io;
  Game game{state, io};
};

}  // namespace kelvors::test
