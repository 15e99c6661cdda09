/*
 * Lets the player change the battle settings from the keyboard, writing straight into
 * g.state.settings. battleOptions holds the highlighted row and loops over keys: a key moves the
 * row or has adjust change the setting on it, and display then rewrites the whole list from the
 * settings with the bar on that row. Enter on "Done" sets menuSelected to 1, while Esc and X
 * return with it still 0.
 */
#include "ui/BattleOptions.h"

#include <cstdio>

#include "platform/Platform.h"
#include "textui/TextWindow.h"

namespace kelvors {

namespace {

// Screen rows, two apart. They must match where display puts its lines: the window's first row is
// screen row 7, so its third, the sound line, is 9.
constexpr int SoundRow = 9;
constexpr int SpeedRow = 11;
constexpr int BarriersRow = 13;
constexpr int TraceRow = 15;
constexpr int DoneRow = 17;
constexpr int BarFirstCol = 29;
constexpr int BarLastCol = 48;
constexpr std::uint8_t BarOn = HighlightBarAttr;
constexpr std::uint8_t BarOff = PlainAttr;
constexpr std::uint16_t DelayStep = 5;
constexpr std::uint16_t MaxDelay = 1000;

void setBar(TextConsole& con, int row, std::uint8_t attr) {
  for (int col = BarFirstCol; col <= BarLastCol; ++col) putAttr(con, col, row, attr);
}

// Both texts are three characters wide, because display writes over the old text without clearing
// it; a shorter "On" would leave the last f of "Off".
const char* onOff(bool on) { return on ? "On " : "Off"; }

void display(Game& g, int row) {
  TextConsole& con = g.io.console;
  const Settings& s = g.state.settings;
  con.gotoXY(1, 1);
  centreLine(con, "Battle Options:");
  con.writeLn();

  centrePrompt(con, 3, " Sound: ");
  con.writeLn(onOff(s.soundOn));
  con.writeLn();

  centrePrompt(con, 6, " Speed:");
  con.writeLn(speedText(s.turnDelay) + "%");
  con.writeLn();

  char barriers[8];
  std::snprintf(barriers, sizeof barriers, "%3u", static_cast<unsigned>(s.maxBarriers));
  centrePrompt(con, 3, " Maximum Barriers:");
  con.writeLn(barriers);
  con.writeLn();

  centrePrompt(con, 3, " Trace: ");
  con.writeLn(onOff(s.traceOn));
  con.writeLn();

  centreLine(con, "Done");
  setBar(con, row, BarOn);
}

// Left (-1) or Right (+1) on a setting's row.
void adjust(Settings& s, int row, int direction) {
  switch (row) {
    case SoundRow:
      s.soundOn = !s.soundOn;
      break;
    case SpeedRow:
      // Left makes the battle slower, Right faster.
      if (direction < 0 && s.turnDelay <= MaxDelay - DelayStep) s.turnDelay += DelayStep;
      // The two guards keep the delay within 0..1000. At 3 a step right is refused, as 3 - 5 would
      // wrap round in an unsigned value. One step of 5 is half a percent on screen.
      if (direction > 0 && s.turnDelay >= DelayStep) s.turnDelay -= DelayStep;
      break;
    case BarriersRow:
      // The cast wraps round: Right on 255 gives 0 and Left on 0 gives 255.
      s.maxBarriers = static_cast<std::uint8_t>(s.maxBarriers + direction);
      break;
    case TraceRow:
      s.traceOn = !s.traceOn;
      break;
    default:
      break;
  }
}

}  // namespace

std::string speedText(std::uint16_t turnDelay) {
  char text[16];
  // Divided as a double to keep the decimal: a delay of 255 gives 74.5.
  std::snprintf(text, sizeof text, "%5.1f", (1000.0 - static_cast<double>(turnDelay)) / 10.0);
  return text;
}

void battleOptions(Game& g, MenuState& menu) {
  TextConsole& con = g.io.console;
  Keyboard& keys = g.io.keyboard;
  int row = SoundRow;
  menu.highlightRow = static_cast<std::uint8_t>(row);
  menu.menuSelected = 0;
  display(g, row);

  while (menu.menuSelected == 0) {
    // The keyboard yields on an empty look, so this stays idle.
    if (!keys.keyPressed()) continue;
    // The bar is taken off the old row before the key can change row, since display paints only
    // the new one.
    setBar(con, row, BarOff);
    std::uint8_t key = keys.readKey();
    if (key >= 'a' && key <= 'z') key = static_cast<std::uint8_t>(key - 32);
    if (key == 0) {
      switch (keys.readKey()) {
        case scan::Up:
          row -= 2;
          break;
        case scan::Down:
          row += 2;
          break;
        case scan::F1:
          popUp(g, PopUpKind::OptionsHelp, 19, 6, 61, 23);
          break;
        case scan::Left:
          adjust(g.state.settings, row, -1);
          break;
        case scan::Right:
          adjust(g.state.settings, row, +1);
          break;
        default:
          break;
      }
    } else if (key == key::Esc || key == 'X') {
      return;
    } else if (key == key::Enter && row == DoneRow) {
      menu.menuSelected = 1;
    }
    // Up from 9 gives 7 and wraps to 17, Down from 17 gives 19 and wraps to 9.
    if (row < SoundRow) row = DoneRow;
    if (row > DoneRow) row = SoundRow;
    menu.highlightRow = static_cast<std::uint8_t>(row);
    display(g, row);
  }
}

}  // namespace kelvors
