/*
 * Runs the main menu as a polling loop around one selected row and one animation counter. Each
 * pass advances the four corner pictures, then either waits a frame or handles one key. The
 * outcome leaves through g.state.flags: choosing the factory returns at once, while choosing the
 * battle sets battleRunning and lets the loop condition end the menu.
 */
#include "ui/MainMenu.h"

#include <string>

#include "platform/Platform.h"
#include "textui/DialogBox.h"
#include "textui/KeyHelpers.h"
#include "ui/ClosingScreen.h"

namespace kelvors {

namespace {

constexpr const char* MenuCredit = "Five robots, one arena, and a lot of shaving cream";
constexpr int FrameMs = 100;
constexpr int LastLook = 5;  // robots of slots 1..5, then the hit pictures
constexpr int East = 2;
constexpr int West = 6;

struct Corner {
  int x, y, direction;
};
// Every corner robot faces the middle of the screen.
constexpr Corner Corners[] = {{1, 1, 3}, {607, 1, 5}, {1, 324, 1}, {607, 324, 7}};

// Slots count from 0 but are shown from 1, so slot 2 reads "Kelvor #3:" and then its name.
std::string slotLabel(const GameState& state, int slot) {
  return "Kelvor #" + std::to_string(slot + 1) + ":" + state.roster[static_cast<std::size_t>(slot)].name;
}

// The bars use the current fill style, so they blend into the background only while the pattern
// set in drawMenuScreen is in force. For row 105 they cover y 95 to 120, clear of the next row's
// 125.
void eraseArrowPlace(Graphics& gr, int row) {
  gr.bar(ArrowLeftX, row - 10, ArrowLeftX + 32, row + 15);
  gr.bar(ArrowRightX, row - 10, ArrowRightX + 32, row + 15);
}

// Or only adds pixels, so the arrows of the old row must be erased before the row changes.
void drawArrows(Game& g, int row) {
  g.io.graphics.putImage(ArrowLeftX, row - 10, g.state.images.rocket(East), PutMode::Or);
  g.io.graphics.putImage(ArrowRightX, row - 10, g.state.images.rocket(West), PutMode::Or);
}

void drawMenuScreen(Game& g) {
  Graphics& gr = g.io.graphics;
  gr.clearDevice();
  gr.setBkColor(0);
  gr.setColor(4);
  gr.setFillStyle(FillPattern::WideDot, 1);
  gr.bar3d(0, 0, 639, 349, 0, false);

  gr.setTextJustify(HJustify::Centre, VJustify::Centre);
  gr.setColor(14);
  gr.setTextStyle(Font::Triplex, 0, 5);
  for (int d = 0; d <= 2; ++d) gr.outTextXY(320 + d, 20 + d, "Kelvors");

  gr.setTextStyle(Font::Triplex, 0, 3);
  gr.outTextXY(320, menurow::Help, "F1=Help");
  gr.outTextXY(320, menurow::Factory, "Kelvor Factory");
  gr.outTextXY(320, menurow::Battle, "Kelvor Battle");
  gr.outTextXY(320, menurow::Quit, "Quit");

  gr.setTextStyle(Font::Small, 0, 3);
  gr.outTextXY(320, 340, MenuCredit);

  gr.setColor(7);
  gr.setTextStyle(Font::Default, 0, 1);
  gr.setTextJustify(HJustify::Left, VJustify::Centre);
  gr.outTextXY(32, 275, slotLabel(g.state, 0));
  gr.outTextXY(32, 300, slotLabel(g.state, 1));
  gr.outTextXY(458, 275, slotLabel(g.state, 3));
  gr.outTextXY(458, 300, slotLabel(g.state, 4));
  gr.setTextJustify(HJustify::Centre, VJustify::Centre);
  gr.outTextXY(320, 287, slotLabel(g.state, 2));

  for (int row : {menurow::Help, menurow::Factory, menurow::Battle, menurow::Quit}) eraseArrowPlace(gr, row);
}

// The And with the mask has to come first: it clears the robot's shape so that the Xor shows the
// picture unmixed. That is how each look can replace the one before without an erase step.
void drawCorners(Game& g, int look) {
  for (const Corner& c : Corners) {
    g.io.graphics.putImage(c.x, c.y, g.state.images.mask(c.direction), PutMode::And);
    g.io.graphics.putImage(c.x, c.y, g.state.images.group(look, c.direction), PutMode::Xor);
  }
}

void askQuit(Game& g, Session& session) {
  if (showDialogBox(g, DialogKind::Quit) == 'Y') closingScreen(g, session);
}

}  // namespace

void runMainMenu(Game& g, Session& session) {
  Keyboard& keys = g.io.keyboard;
  drawMenuScreen(g);
  int row = menurow::Help;
  int look = 0;
  drawArrows(g, row);

  do {
    // Counting starts at 0, so the first pass shows look 1, then 2 to 5, then 0 and round again.
    look = look + 1 > LastLook ? 0 : look + 1;
    drawCorners(g, look);
    if (!keys.keyPressed()) {
      g.io.clock.delay(FrameMs);
      // In a do-while, continue jumps to the condition, so battleRunning is tested on idle passes
      // too.
      continue;
    }
    std::uint8_t key = keys.readKey();
    if (key >= 'a' && key <= 'z') key = static_cast<std::uint8_t>(key - 32);
    // A zero byte announces an extended key; the second readKey fetches its scan code.
    if (key == 0) {
      eraseArrowPlace(g.io.graphics, row);
      switch (keys.readKey()) {
        case scan::Up:
        case scan::Left:
          row -= 30;
          break;
        case scan::Down:
        case scan::Right:
          row += 30;
          break;
        case scan::F1:
          showDialogBox(g, DialogKind::MenuHelp);
          break;
        default:
          break;
      }
      // Wraps at both ends: 195 + 30 = 225 becomes 105, and 105 - 30 = 75 becomes 195. The row
      // therefore stays one of the four items, which leaves only Quit for the default case under
      // Enter.
      if (row > menurow::Quit) row = menurow::Help;
      if (row < menurow::Help) row = menurow::Quit;
      drawArrows(g, row);
    } else if (key == key::Enter) {
      switch (row) {
        case menurow::Help:
          showDialogBox(g, DialogKind::MenuHelp);
          break;
        case menurow::Factory:
          g.state.flags.factoryRequested = true;
          // Returning here skips flushKeys, so keys typed ahead stay in the buffer.
          return;
        case menurow::Battle:
          g.state.flags.battleRunning = true;
          break;
        default:
          askQuit(g, session);
          break;
      }
    } else if (key == 'H') {
      showDialogBox(g, DialogKind::MenuHelp);
    } else if (key == 'F') {
      g.state.flags.factoryRequested = true;
      return;
    } else if (key == 'B') {
      g.state.flags.battleRunning = true;
    } else if (key == 'Q') {
      askQuit(g, session);
    }
    // Keys typed during a dialog or an arrow move are dropped.
    flushKeys(g.io);
  } while (!g.state.flags.battleRunning);
}

}  // namespace kelvors
