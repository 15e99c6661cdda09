/*
 * Switches between main menu, factory and battle through one shared flag, factoryRequested. The
 * outer loop clears it before each main menu; if it is set when the menu returns, the factory
 * runs, otherwise a battle does. The factory repeats its menu and the chosen command until a menu
 * left without a selection clears the flag.
 */
#include "app/MainLoop.h"

#include <optional>

#include "battle/Battle.h"
#include "factory/RosterCommands.h"
#include "factory/Workshop.h"
#include "files/BattleRecord.h"
#include "platform/Palette.h"
#include "platform/Platform.h"
#include "textui/KeyHelpers.h"
#include "ui/FactoryMenu.h"
#include "ui/FactoryScreen.h"
#include "ui/MainMenu.h"

namespace kelvors {

void runFactoryCommand(Game& g, MenuState& menu, int code) {
  switch (code) {
    case menucode::BattleOptions:
      popUp(g, menu, PopUpKind::BattleOptions, 27, 6, 51, 19);
      break;
    case menucode::Edit:
      editCommand(g);
      break;
    case menucode::Load:
      loadCommand(g);
      break;
    case menucode::Make:
      makeCommand(g);
      break;
    case menucode::Cancel:
      cancelCommand(g);
      break;
    case menucode::Rename:
      renameCommand(g);
      break;
    case menucode::Save:
      saveCommand(g);
      break;
    // An unlisted code does nothing, and factoryLoop simply offers the menu again.
    default:
      break;
  }
}

void factoryLoop(Game& g, MenuState& menu) {
  TextConsole& con = g.io.console;
  g.io.video.setMode(VideoMode::Text);
  showCursor(g.io);
  hideCursor(g.io);
  drawFactoryScreen(g);
  do {
    con.setTextBackground(colour::Blue);
    drawRosterStrip(g);
    popUp(g, menu, PopUpKind::FactoryMenu, 28, 6, 50, 23);
    con.setTextBackground(colour::Blue);
    if (menu.menuSelected == 0) {
      g.state.flags.factoryRequested = false;
    } else {
      drawFactoryScreen(g);
      con.setTextBackground(colour::Blue);
      runFactoryCommand(g, menu, menu.menuCode());
    }
    // Full screen again, so a window set by a command cannot confine the next pass's drawing.
    con.window(1, 1, TextConsole::Cols, TextConsole::Rows);
  } while (g.state.flags.factoryRequested);
}

void runMainLoop(Game& g, Session& session) {
  MenuState menu;
  std::optional<BattleRecord> record;
  // One record serves every battle of the run; without a file name, runBattle gets a null
  // listener.
  if (!g.state.settings.recordFile.empty()) record.emplace();
  for (;;) {
    g.state.flags.factoryRequested = false;
    runMainMenu(g, session);
    if (g.state.flags.factoryRequested) {
      factoryLoop(g, menu);
      // The factory leaves text mode set.
      g.io.video.setMode(VideoMode::Graphics);
      continue;
    }
    runBattle(g, record ? &*record : nullptr);
  }
}

}  // namespace kelvors
