/*
 * Paints the factory's fixed frame and, inside it, the strip of slot names, which can be rewritten
 * alone after a roster change. Both functions end by selecting the work window, so commands can
 * write there at once.
 */
#include "ui/FactoryScreen.h"

#include <string>

#include "platform/Platform.h"
#include "textui/TextWindow.h"

namespace kelvors {

namespace {

std::string slotLabel(const GameState& state, int slot) {
  // An empty slot's record carries the name "None".
  return "Kelvor #" + std::to_string(slot + 1) + ":" + state.roster[static_cast<std::size_t>(slot)].name;
}

}  // namespace

void drawFactoryScreen(Game& g) {
  TextConsole& con = g.io.console;
  con.window(1, 1, TextConsole::Cols, TextConsole::Rows);
  con.setTextAttr(0x0E);
  con.clrScr();
  centreLine(con, "Kelvors");
  drawBox(con, 1, 2, TextConsole::Cols, 24, "Double", textAttr(colour::LightBlue, colour::Blue), true);
  // drawRosterStrip sets no attribute of its own, so this one colours the names.
  con.setTextAttr(0x17);
  drawBox(con, 2, 3, 79, 6, "Single", 0x1E, true);
  drawRosterStrip(g);
  con.setTextAttr(0x07);
  con.window(WorkLeft, WorkTop, WorkRight, WorkBottom);
}

void drawRosterStrip(Game& g) {
  TextConsole& con = g.io.console;
  // Just the inside of the roster box, so the clear below leaves the frame standing.
  con.window(3, 4, 78, 5);
  con.clrScr();
  writeAt(con, 1, 1, slotLabel(g.state, 0));
  con.gotoXY(1, 1);
  centreLine(con, slotLabel(g.state, 2));
  writeAt(con, 1, 2, slotLabel(g.state, 1));
  writeAt(con, 58, 1, slotLabel(g.state, 3));
  writeAt(con, 58, 2, slotLabel(g.state, 4));
  con.window(WorkLeft, WorkTop, WorkRight, WorkBottom);
}

}  // namespace kelvors
