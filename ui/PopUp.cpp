/*
 * Opens a framed text window over the screen, runs one of six contents in it and puts everything
 * back. popUp saves the console state and the covered cells in locals, runContent picks the
 * content by kind, and the help kinds write their lines and wait for a key. As nothing saved is
 * shared, a content may open a further pop-up.
 */
#include "ui/PopUp.h"

#include <vector>

#include "platform/Platform.h"
#include "textui/KeyHelpers.h"
#include "textui/TextWindow.h"
#include "ui/BattleOptions.h"
#include "ui/FactoryMenu.h"
#include "ui/HelpTexts.h"

namespace kelvors {

namespace {

constexpr std::uint8_t InsideAttr = 0x07;
constexpr std::uint8_t FrameAttr = 0x03;

void showHelp(Game& g, const HelpText& help) {
  writeHelpText(g.io.console, help);
  // The key that closes the help stays in the buffer: the screen underneath
  // reads it as its own next key.
  waitKey(g.io);
}

void runContent(Game& g, MenuState& menu, PopUpKind kind) {
  switch (kind) {
    case PopUpKind::MenuHelp:
      showHelp(g, menuHelpText());
      break;
    case PopUpKind::FactoryMenu:
      factoryMenu(g, menu);
      break;
    case PopUpKind::PartsHelp:
      showHelp(g, partsHelpText());
      break;
    case PopUpKind::EditorHelp:
      // The editor must not see the key that closes its help.
      writeHelpText(g.io.console, editorHelpText());
      // The cursor is hidden only for the wait and is switched on again whatever its earlier
      // state.
      hideCursor(g.io);
      waitKey(g.io);
      showCursor(g.io);
      flushKeys(g.io);
      break;
    case PopUpKind::BattleOptions:
      battleOptions(g, menu);
      break;
    case PopUpKind::OptionsHelp:
      showHelp(g, optionsHelpText());
      break;
  }
}

}  // namespace

void popUp(Game& g, MenuState& menu, PopUpKind kind, int x1, int y1, int x2, int y2) {
  TextConsole& con = g.io.console;
  const std::uint8_t oldAttr = con.textAttr();
  const int oldLeft = con.windowLeft(), oldTop = con.windowTop();
  const int oldRight = con.windowRight(), oldBottom = con.windowBottom();
  const int oldCol = con.cursorColumn(), oldRow = con.cursorRow();
  con.setTextAttr(InsideAttr);

  // saveWindow and windowBytes take their area from the current window, so the outer rectangle
  // must be set first, and again before restoreWindow.
  con.window(x1, y1, x2, y2);
  std::vector<std::uint8_t> under;
  under.reserve(windowBytes(con));
  saveWindow(con, under);

  drawBox(con, x1, y1, x2, y2, "Single", FrameAttr, true);
  // Keeps the content off the frame: (19,6)-(61,22) leaves (20,7)-(60,21) inside.
  con.window(x1 + 1, y1 + 1, x2 - 1, y2 - 1);
  runContent(g, menu, kind);

  con.clrScr();
  con.window(x1, y1, x2, y2);
  restoreWindow(con, under);

  con.setWindowKeepCursor(oldLeft, oldTop, oldRight, oldBottom);
  con.setCursorPosition(oldCol, oldRow);
  con.setTextAttr(oldAttr);
}

void popUp(Game& g, PopUpKind kind, int x1, int y1, int x2, int y2) {
  // Whatever the content stores in this menu state is lost on return.
  MenuState unused;
  popUp(g, unused, kind, x1, y1, x2, y2);
}

}  // namespace kelvors
