#include "battle/Battle.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "battle/ArenaSetup.h"
#include "battle/BattleClock.h"
#include "battle/BattleScreen.h"
#include "battle/Turn.h"
#include "platform/Platform.h"
#include "textui/DialogBox.h"
#include "textui/KeyHelpers.h"

namespace kelvors {

namespace {

constexpr int BattlePage = 0;
constexpr int StatsPage = 1;
constexpr char TraceBar = static_cast<char>(179);  // a vertical bar in code page 437

// The screen's part of a turn: the winner's dialog and the trace.
class ScreenTurn final : public TurnListener {
 public:
  explicit ScreenTurn(Game& g) : g_(g) {}

  WinnerAnswer winnerFound(int /*slot*/) override {
    return showDialogBox(g_, DialogKind::Winner) == 'Y' ? WinnerAnswer::Continue : WinnerAnswer::EndAfterTurn;
  }

  void beforeLine(int slot) override {
    if (!g_.state.settings.traceOn) return;
    const Robot& robot = g_.state.roster[static_cast<std::size_t>(slot)];
    char head[32];
    std::snprintf(head, sizeof head, "\n\rKelvor#%d: %3d", slot + 1, static_cast<int>(robot.line));
    std::string text(head);
    text += TraceBar;
    if (robot.line <= ProgramLines) text += robot.program[robot.line];
    g_.io.console.write(text);
    // Every traced line waits; the key that ends the wait stays for the
    // turn's own keyboard step.
    waitKey(g_.io);
  }

 private:
  Game& g_;
};

}  // namespace

void applyBattleKey(GameState& s) {
  BattleState& b = s.battle;
  switch (b.firstKey) {
    case '+':
      if (s.settings.turnDelay >= 5) s.settings.turnDelay -= 5;
      break;
    case '-':
      if (s.settings.turnDelay <= 995) s.settings.turnDelay += 5;
      break;
    case 0:
      if (b.secondKey == scan::AltS) s.settings.soundOn = !s.settings.soundOn;
      if (b.secondKey == scan::AltT) s.settings.traceOn = !s.settings.traceOn;
      break;
    default:
      break;
  }
  const std::int16_t last = (b.firstKey == 0 && b.secondKey != 0) ? static_cast<std::int16_t>(-b.secondKey)
                                                                  : static_cast<std::int16_t>(b.firstKey);
  for (Robot& robot : s.roster) robot.lastKey = last;
}

namespace {

// One waiting key, if any: its command, and every robot's lastKey. True
// when a key was read.
bool handleKey(Game& g) {
  Platform& io = g.io;
  GameState& s = g.state;
  if (!io.keyboard.keyPressed()) return false;
  BattleState& b = s.battle;
  b.firstKey = io.keyboard.readKey();
  if (b.firstKey == 0) b.secondKey = io.keyboard.readKey();

  switch (b.firstKey) {
    case key::Esc:
      showDialogBox(g, DialogKind::Abort);
      break;
    case key::Tab:
      updateStatsPage(g);
      io.graphics.setVisualPage(StatsPage);
      waitKey(io);
      io.graphics.setVisualPage(BattlePage);
      break;
    case 0:
      if (b.secondKey == scan::F1) showDialogBox(g, DialogKind::BattleHelp);
      break;
    default:
      break;
  }
  applyBattleKey(s);
  return true;
}

void startBattle(Game& g) {
  Graphics& gr = g.io.graphics;
  GameState& s = g.state;
  gr.setVisualPage(StatsPage);
  drawStatsScreen(g);
  drawBattleScreen(g);
  // The statistics page is refreshed between placing the robots and the
  // barriers: it shows the reset energies and supplies.
  resetArena(g);
  s.arena.aliveCount = 0;
  placeRobots(g);
  updateStatsPage(g);
  placeBarriers(g);
  gr.setLineStyle(LineStyle::Solid, NormWidth);

  readFreshKey(g.io);  // the player starts the battle from the statistics page
  gr.setVisualPage(BattlePage);
  // Every cleared rectangle from here on takes the background colour.
  gr.setFillStyle(FillPattern::Empty, 0);
  gr.setLineStyle(LineStyle::Solid, NormWidth);
  statusPass(g);
  beginTurns(s);
  startClock(g);

  // Trace and PRINT lines go to the two bottom text rows of the battle page.
  gr.setTextWindowRows(24, 25);
  g.io.console.setOutputSink([&gr](std::string_view text) { gr.writeText(text); });
}

void endBattle(Game& g) {
  Graphics& gr = g.io.graphics;
  g.io.console.setOutputSink(nullptr);
  updateStatsPage(g);
  gr.setVisualPage(StatsPage);
  gr.clearDevice();  // the battle page, still the drawing page
  readFreshKey(g.io);
  gr.setVisualPage(BattlePage);
}

}  // namespace

void runBattle(Game& g, BattleListener* listener) {
  if (listener) listener->battleStarts(g.state);
  startBattle(g);
  ScreenTurn screen(g);
  // Tested after whole turns only: a turn always runs to its end.
  while (g.state.flags.battleRunning) {
    runTurn(g, screen);
    if (handleKey(g) && listener) listener->keyRead(g.state);
    g.io.clock.delay(g.state.settings.turnDelay);
    updateClock(g);
  }
  if (listener) listener->battleEnded(g);
  endBattle(g);
}

}  // namespace kelvors
