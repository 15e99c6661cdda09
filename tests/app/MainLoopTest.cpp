#include <gtest/gtest.h>

#include <string>

#include "../ui/FrontendFixture.h"
#include "app/MainLoop.h"
#include "app/StartUp.h"
#include "core/Roster.h"
#include "platform/DirectoryFileSystem.h"
#include "ui/FactoryScreen.h"

namespace kelvors {
namespace {

using testing::Frontend;

TEST(FactoryLoop, CommandsBringTheMenuBackAndEscLeaves) {
  Frontend f;
  f.state->flags.factoryRequested = true;
  f.video.setMode(VideoMode::Graphics);
  // Load with no name typed returns to the menu; with no robot, edit,
  // cancel, rename and save each give their message, whose key is the next
  // menu letter; the last one's Esc leaves.
  f.keyboard.later("l\recrs\x1b");
  MenuState menu;
  factoryLoop(f.game, menu);

  EXPECT_FALSE(f.state->flags.factoryRequested);
  EXPECT_EQ(menu.menuSelected, 0);
  EXPECT_TRUE(f.keyboard.idle());
  EXPECT_EQ(f.video.mode(), VideoMode::Text);
  EXPECT_FALSE(f.console.cursorShape().visible());
  EXPECT_EQ(f.text(4, 3, 20), "Kelvor #1:None    ");  // the strip as the roster is
  EXPECT_EQ(f.console.windowTop(), 1);                // the whole screen again
  EXPECT_EQ(f.console.windowBottom(), 25);
}

TEST(FactoryLoop, MakeAndEditOpenTheRobotsEditScreen) {
  Frontend f;
  resetRoster(*f.state);
  f.state->flags.factoryRequested = true;
  f.keyboard.later("mTANK\r\r");  // no password
  f.keyboard.laterExtended(scan::Right);
  f.keyboard.later("\x1b");
  // Edit asks nothing for a robot without a password; the key that answers
  // a message is the menu's next key.
  f.keyboard.later("e2");
  f.keyboard.laterExtended(scan::Right);
  f.keyboard.later("\x1b");
  f.keyboard.later("e1QMX\rx");
  MenuState menu;
  factoryLoop(f.game, menu);

  const Robot& made = f.state->roster[1];
  EXPECT_EQ(made.inUse, 1);
  EXPECT_EQ(made.name, "TANK");
  EXPECT_EQ(made.armor, 2);
  EXPECT_EQ(made.credits, 148);
  EXPECT_TRUE(f.keyboard.idle());
  EXPECT_EQ(f.text(4, 3, 20), "Kelvor #1:Computer");
  EXPECT_EQ(f.text(5, 3, 16), "Kelvor #2:TANK");
}

TEST(FactoryLoop, BattleOptionsChangeTheSettingsForTheNextBattle) {
  Frontend f;
  f.state->flags.factoryRequested = true;
  f.keyboard.later("o");
  f.keyboard.laterExtended(scan::Down);
  f.keyboard.laterExtended(scan::Down);
  f.keyboard.laterExtended(scan::Left);  // barriers 20 -> 19
  f.keyboard.later("\x1b");              // Esc keeps it
  f.keyboard.later("O");
  f.keyboard.laterExtended(scan::Right);  // sound off
  f.keyboard.later("x");
  f.keyboard.later("X");  // leaves the factory
  MenuState menu;
  factoryLoop(f.game, menu);

  EXPECT_EQ(f.state->settings.maxBarriers, 19);
  EXPECT_FALSE(f.state->settings.soundOn);
  EXPECT_FALSE(f.state->flags.factoryRequested);
  EXPECT_TRUE(f.keyboard.idle());
}

TEST(StartUp, SetsTheDefaultsFillsTheRosterAndShowsTheTitle) {
  DirectoryFileSystem gameDir(KELVORS_GAME_DIR);
  Frontend f{{.files = &gameDir}};
  Game& game = f.game;
  f.state->settings.turnDelay = 500;
  f.state->settings.traceOn = true;
  f.state->settings.maxBarriers = 3;
  f.state->settings.soundOn = false;
  f.state->flags.battleRunning = true;
  f.state->roster[3].inUse = 1;
  f.console.setTextAttr(0x1E);
  f.keyboard.later("ab");  // the title takes one key

  startUp(game, f.session);

  EXPECT_EQ(f.state->settings.turnDelay, 0);
  EXPECT_FALSE(f.state->settings.traceOn);
  EXPECT_EQ(f.state->settings.maxBarriers, 20);
  EXPECT_TRUE(f.state->settings.soundOn);
  EXPECT_FALSE(f.state->flags.battleRunning);
  EXPECT_EQ(f.state->roster[0].name, "Computer");
  EXPECT_EQ(f.state->roster[3].inUse, 0);
  EXPECT_EQ(f.session.startMode, VideoMode::Text);
  EXPECT_EQ(f.session.startAttr, 0x1E);
  EXPECT_EQ(f.video.mode(), VideoMode::Graphics);
  EXPECT_EQ(f.keyboard.toCome().size(), 1u);  // 'b' is still to come
  // The title's blue background with its red dots, in a corner free of text.
  int blue = 0, red = 0, other = 0;
  for (int y = 300; y < 350; ++y) {
    for (int x = 0; x < 50; ++x) {
      const int c = f.graphics.getPixel(x, y);
      (c == 1 ? blue : c == 4 ? red : other)++;
    }
  }
  EXPECT_GT(blue, red);
  EXPECT_GT(red, 0);
  EXPECT_EQ(other, 0);
}

}  // namespace
}  // namespace kelvors
