#include "textui/DialogBox.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "textui/KeyHelpers.h"

namespace kelvors {

namespace {

// Both edges belong to the box, so it is 448 - 192 + 1 = 257 pixels wide and 126 high. Inside it x
// runs from 0 to 256, which makes 128 the middle column.
constexpr int BoxLeft = 192;
constexpr int BoxTop = 100;
constexpr int BoxRight = 448;
constexpr int BoxBottom = 225;
// Texts are placed about this x inside the box; with centred text they sit
// in the middle of it.
constexpr int TextX = 128;

// One row of text; y counts from the top of the box. The view owns nothing, so its characters must
// live until the row is drawn.
struct DialogLine {
  int y;
  std::string_view text;
};

std::uint8_t capital(std::uint8_t key) {
  return (key >= 'a' && key <= 'z') ? static_cast<std::uint8_t>(key - 'a' + 'A') : key;
}

void drawLines(Graphics& gr, const std::vector<DialogLine>& lines) {
  for (const DialogLine& l : lines) gr.outTextXY(TextX, l.y, l.text);
}

}  // namespace

std::uint8_t showDialogBox(Game& g, DialogKind kind) {
  Graphics& gr = g.io.graphics;
  const TextSettings text = gr.textSettings();
  const int colour = gr.color();
  const FillSettings fill = gr.fillSettings();
  const LineSettings lines = gr.lineSettings();

  std::vector<std::uint8_t> under(gr.imageSize(BoxLeft, BoxTop, BoxRight, BoxBottom));
  gr.getImage(BoxLeft, BoxTop, BoxRight, BoxBottom, under.data());

  gr.setFillStyle(FillPattern::Empty, 0);
  gr.setColor(7);
  // A thick outline would reach past the saved rectangle and stay behind.
  gr.setLineStyle(LineStyle::Solid, NormWidth);
  gr.bar3d(BoxLeft, BoxTop, BoxRight, BoxBottom, 0, false);
  gr.setViewPort(BoxLeft, BoxTop, BoxRight, BoxBottom, true);
  gr.setTextStyle(Font::Small, 0, 5);
  gr.setColor(14);

  // A question takes an arrow or a function key whole, as a no: its scan
  // code would otherwise reach the menu or the turn as a key of its own.
  std::uint8_t answer = 0;
  switch (kind) {
    case DialogKind::MenuHelp:
      drawLines(gr, {{8, "Help:"},
                     {25, "Use up/down cursor keys"},
                     {42, "to move arrows."},
                     {59, "Press ENTER, H, F, B, or Q"},
                     {76, "to select an option."},
                     {93, "F1 for Help."},
                     {110, "ESC to exit areas."}});
      waitKey(g.io);
      break;
    case DialogKind::Quit:
      drawLines(gr, {{59, "Are you sure? (Y/N)"}});
      answer = capital(readWholeKey(g.io.keyboard));
      break;
    case DialogKind::Abort:
      drawLines(
          gr, {{15, "ESC was pressed."}, {45, "Are you sure you"}, {75, "want to abort"}, {105, "the battle? (Y/N)"}});
      answer = capital(readWholeKey(g.io.keyboard));
      if (answer == 'Y') g.state.flags.battleRunning = false;
      break;
    case DialogKind::BattleHelp:
      drawLines(gr, {{10, "Help:"},
                     {30, "Options:"},
                     {50, "+  increase speed"},
                     {70, "-  decrease speed"},
                     {90, "Tab  toggles screens"},
                     {110, "ESC to abort battle."}});
      waitKey(g.io);
      break;
    case DialogKind::Winner: {
      const std::size_t slot = g.state.battle.winnerSlot < RosterSize ? g.state.battle.winnerSlot : 0;
      drawLines(gr, {{15, "The winner is"},
                     {45, g.state.roster[slot].name},
                     {75, "Continue the battle"},
                     {105, "anyway? (Y/N)"}});
      answer = capital(readWholeKey(g.io.keyboard));
      if (answer != 'Y') g.state.flags.battleRunning = false;
      break;
    }
  }

  gr.setViewPort(0, 0, Graphics::Width - 1, Graphics::Height - 1, false);
  gr.putImage(BoxLeft, BoxTop, under, PutMode::Copy);
  gr.setTextStyle(text.font, text.direction, text.size);
  gr.setTextJustify(text.horiz, text.vert);
  gr.setColor(colour);
  gr.setFillStyle(fill.pattern, fill.colour);
  gr.setLineStyle(lines.style, lines.thickness);
  return answer;
}

}  // namespace kelvors
