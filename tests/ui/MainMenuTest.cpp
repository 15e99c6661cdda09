/*
 * Runs the graphical main menu with scripted keys and judges it by its flags, its pixels and the
 * virtual clock. A choice shows as factoryRequested or battleRunning in the game state, and the
 * position of the selection is found by counting rocket pixels beside each item. Quit does not
 * return from runMainMenu: the test host throws ProgramExit, which the quit test catches before it
 * looks at the text screen left behind. The last test stops the menu after a known number of
 * frames to compare the robots in the corner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrontendFixture.h"
#include "ui/MainMenu.h"

namespace kelvors {
namespace {

using testing::Frontend;
using testing::ProgramExit;

using testing::give;
using testing::Keys;
using namespace testing::caseKeys;

// Pixels of the arrow place left of an item that are neither black nor the
// blue of the dotted background: the rocket drawn there.
int arrowInk(const Frontend& f, int row) {
  int ink = 0;
  const std::uint8_t* page = f.graphics.page(f.graphics.activePage());
  // The box is 32 pixels wide and 25 high, from 10 above the item's row to 14 below it. A page
  // holds one byte per pixel, row after row, so a pixel is found at y * Width + x.
  for (int y = row - 10; y < row + 15; ++y) {
    for (int x = ArrowLeftX; x < ArrowLeftX + 32; ++x) {
      const int c = page[y * Graphics::Width + x];
      if (c != 0 && c != 1) ++ink;
    }
  }
  return ink;
}

// Returns 0 when no item has arrows. Arrows at a second item record a failure but do not stop the
// test, and the lower-listed item is then returned.
int selectedRow(const Frontend& f) {
  int found = 0;
  for (int row : {menurow::Help, menurow::Factory, menurow::Battle, menurow::Quit}) {
    if (arrowInk(f, row) > 0) {
      EXPECT_EQ(found, 0) << "arrows at two items";
      found = row;
    }
  }
  return found;
}

struct MenuCase {
  const char* what;
  Keys keys;
  bool factory;
  int arrowRow;  // where the arrows stand when the menu returns
};

class MainMenuKeys : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MainMenuKeys, MoveTheArrowsAndChoose) {
  const MenuCase& c = GetParam();
  SCOPED_TRACE(c.what);
  Frontend f;
  f.loadPictures();
  give(f, c.keys);
  runMainMenu(f.game, f.session);

  EXPECT_EQ(f.state->flags.factoryRequested, c.factory);
  // The menu must set one of the two flags and leave the other clear, so one bool per case is
  // enough for both.
  EXPECT_EQ(f.state->flags.battleRunning, !c.factory);
  EXPECT_EQ(selectedRow(f), c.arrowRow);
  EXPECT_TRUE(f.keyboard.idle());
}

// The items run Help, Factory, Battle, Quit, and a letter chooses without moving the arrows, so
// {Right, 'b'} starts the battle with the arrows still at Factory. Here the key that closes the
// help is dropped, unlike in the text menus: in {Enter, 'f', 'b'} the 'f' would otherwise have
// chosen the factory.
INSTANTIATE_TEST_SUITE_P(
    Keys, MainMenuKeys,
    ::testing::Values(
        MenuCase{"b chooses the battle", {'b'}, false, menurow::Help},
        MenuCase{"B chooses the battle", {'B'}, false, menurow::Help},
        MenuCase{"f chooses the factory", {'f'}, true, menurow::Help},
        MenuCase{"F chooses the factory", {'F'}, true, menurow::Help},
        MenuCase{"Up from F1=Help wraps to Quit", {Up, 'b'}, false, menurow::Quit},
        MenuCase{"Left moves like Up", {Left, Left, 'b'}, false, menurow::Battle},
        MenuCase{"Right moves like Down", {Right, 'b'}, false, menurow::Factory},
        MenuCase{"Down from Quit wraps to F1=Help", {Down, Down, Down, Down, 'b'}, false, menurow::Help},
        MenuCase{"Esc does nothing", {Esc, Down, Esc, 'b'}, false, menurow::Factory},
        MenuCase{"unknown keys do nothing", {'z', -(scan::F1 + 1), 'B'}, false, menurow::Help},
        MenuCase{"Enter on Kelvor Factory", {Down, Enter}, true, menurow::Factory},
        MenuCase{"Enter on Kelvor Battle", {Down, Down, Enter}, false, menurow::Battle},
        MenuCase{"Enter on F1=Help opens the help; its key is dropped", {Enter, 'f', 'b'}, false, menurow::Help},
        MenuCase{"F1 opens the help", {F1, 'x', Down, 'b'}, false, menurow::Factory},
        MenuCase{"h opens the help", {'h', 'x', 'f'}, true, menurow::Help},
        MenuCase{"Quit answered N comes back", {'q', 'n', 'b'}, false, menurow::Help},
        MenuCase{"Enter on Quit answered Esc comes back", {Up, Enter, Esc, 'F'}, true, menurow::Quit}));

TEST(MainMenu, QuitAnsweredYesShowsTheClosingScreenAndEndsWithCodeZero) {
  Frontend f;
  f.loadPictures();
  // An unusual start-up colour, so that finding it again at the end shows it was restored and not
  // just a default.
  f.session.startAttr = 0x1F;
  // 'Q' asks the question, 'y' confirms it and Enter answers the closing screen's request for a
  // key.
  give(f, {'Q', 'y', Enter});
  try {
    runMainMenu(f.game, f.session);
    FAIL() << "the menu returned after Quit";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.code, 0);
  }
  EXPECT_EQ(f.video.mode(), VideoMode::Text);
  EXPECT_NE(f.text(2).find("I hope you enjoyed Kelvors!"), std::string::npos);
  bool prompt = false;
  for (int row = 3; row <= 25; ++row)
    prompt = prompt || f.text(row).find("Press a key to say good bye!") != std::string::npos;
  EXPECT_TRUE(prompt);
  EXPECT_EQ(f.console.cell(30, 2).attr, 0x0E);
  EXPECT_EQ(f.console.textAttr(), 0x1F);  // the start-up attribute is back
  EXPECT_TRUE(f.console.cursorShape().visible());
  EXPECT_TRUE(f.keyboard.idle());
}

// No key is queued, so a menu that went on waiting would run dry and fail. The arrows at Help show
// that the one pass still draws the menu.
TEST(MainMenu, WithABattleAlreadyRequestedItMakesOnePassAndReturns) {
  Frontend f;
  f.loadPictures();
  f.state->flags.battleRunning = true;
  runMainMenu(f.game, f.session);
  EXPECT_TRUE(f.state->flags.battleRunning);
  EXPECT_FALSE(f.state->flags.factoryRequested);
  EXPECT_EQ(selectedRow(f), menurow::Help);
}

TEST(MainMenu, CornerRobotsChangeLookEveryFrameOfAtLeast100ms) {
  // Let frames pass by giving the key only after a number of empty looks.
  std::vector<std::vector<std::uint8_t>> corners;
  for (int frames = 1; frames <= 7; ++frames) {
    // Each run gets a new machine, so frames and clock count from zero and the runs differ only in
    // how many frames pass before the 'b'.
    Frontend g;
    g.loadPictures();
    // Each empty look is one frame; the key comes after `frames` of them.
    g.keyboard.when([&g, frames] { return g.keyboard.polls > frames; }, {'b'});
    runMainMenu(g.game, g.session);
    EXPECT_GE(g.clock.elapsedMs(), 100u * static_cast<unsigned>(frames));
    std::vector<std::uint8_t> corner;
    const std::uint8_t* page = g.graphics.page(0);
    // Copies the 32 by 25 pixels at the upper left. corners[0] is the picture after one frame and
    // corners[6] the one after seven.
    for (int y = 1; y < 26; ++y) {
      for (int x = 1; x < 33; ++x) corner.push_back(page[y * Graphics::Width + x]);
    }
    corners.push_back(corner);
  }
  // Six looks, then the first comes back.
  for (int i = 0; i < 6; ++i) {
    // Compares each pair among the six, not just neighbours, so a look that came back early, say
    // after three frames, would be caught.
    for (int j = i + 1; j < 6; ++j) EXPECT_NE(corners[i], corners[j]) << i << " and " << j;
  }
  EXPECT_EQ(corners[0], corners[6]);
}

}  // namespace
}  // namespace kelvors
