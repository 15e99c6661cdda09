/*
 * Shows the farewell in text mode, waits for a key, then puts the display back and ends the
 * process. The start mode and attribute come from the session and are restored just before
 * exitProgram, so nothing may be drawn after them.
 */
#include "ui/ClosingScreen.h"

#include <cstdlib>

#include "platform/Platform.h"
#include "textui/KeyHelpers.h"
#include "textui/TextWindow.h"

namespace kelvors {

namespace {

constexpr const char* ClosingText[] = {
    "Your Kelvors are parked safely in the factory.",
    "Save the good ones before you go: the roster",
    "is forgotten when the program ends.",
    "",
    "May your rockets fly straight and your",
    "opponents slip on plenty of shaving cream.",
    "",
};

}  // namespace

void closingScreen(Game& g, Session& session) {
  TextConsole& con = g.io.console;
  g.io.video.setMode(VideoMode::Text);
  hideCursor(g.io);
  con.setTextAttr(0x0E);
  con.clrScr();

  con.writeLn();
  centreLine(con, "I hope you enjoyed Kelvors!");
  con.writeLn();
  for (const char* line : ClosingText) centreLine(con, line);

  g.io.clock.delay(500);
  centreLine(con, "Press a key to say good bye!");
  waitKey(g.io);
  // Drops keys still waiting, so that none is left over when the program ends.
  flushKeys(g.io);
  showCursor(g.io);

  // The screen is already in text mode here, so only another start mode needs a switch.
  if (session.startMode != VideoMode::Text) g.io.video.setMode(session.startMode);
  con.setTextAttr(session.startAttr);
  session.host.exitProgram(0);
  // Not reached: the host ends the process.
  std::abort();
}

}  // namespace kelvors
