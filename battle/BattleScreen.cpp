#include "battle/BattleScreen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/Platform.h"

namespace kelvors {

namespace {

constexpr int BattlePage = 0;
constexpr int StatsPage = 1;
constexpr int Right = Graphics::Width - 1;
constexpr int Bottom = Graphics::Height - 1;

// Screen rows of the slots: pictures and names step 50 pixels down.
constexpr int rowY(int row, int offset) { return 50 * row + offset; }

std::string number(long long value) { return std::to_string(value); }

std::string energyText(const Robot& r) {
  // Energy is kept in tenths of the bought amount, so a fresh robot reads 100%.
  if (r.energy >= 1 && r.maxEnergy >= 1) return number(10 * static_cast<long long>(r.energy) / r.maxEnergy) + "%";
  return "nil";
}

std::string speedText(std::uint16_t turnDelay) {
  char text[32];
  std::snprintf(text, sizeof text, "SPEED: %5.1f%%", (1000.0 - turnDelay) / 10.0);
  return text;
}

void backdrop(Graphics& gr) {
  gr.setBkColor(0);
  gr.clearDevice();
  gr.setFillStyle(FillPattern::Interleave, 7);
  gr.bar(0, 0, Right, Bottom);
}

}  // namespace

void drawBattleScreen(Game& g) {
  Graphics& gr = g.io.graphics;
  backdrop(gr);

  gr.setFillStyle(FillPattern::Empty, 0);
  gr.setColor(4);
  gr.setLineStyle(LineStyle::Solid, ThickWidth);
  gr.bar3d(30, 23, 482, 327, 0, false);  // the arena frame
  gr.setColor(3);
  gr.bar3d(510, 23, 608, 327, 0, false);  // the status panel

  gr.setFillStyle(FillPattern::Solid, 1);
  gr.bar(204, 0, 311, 23);  // the title plate
  gr.setTextJustify(HJustify::Left, VJustify::Top);
  gr.setColor(14);
  gr.setTextStyle(Font::SansSerif, 0, 4);
  gr.outTextXY(211, -6, "K");
  gr.setTextStyle(Font::Triplex, 0, 2);
  gr.outTextXY(234, 1, "ELVORS");

  gr.setTextJustify(HJustify::Centre, VJustify::Centre);
  gr.setTextStyle(Font::Small, 0, 6);
  gr.outTextXY(257, 338, BattleCreditLine);
  gr.setColor(15);
  gr.outTextXY(561, 46, "STATUS:");

  gr.setTextStyle(Font::Small, 0, 5);
  for (int r = 0; r < RosterSize; ++r) {
    gr.putImage(512, rowY(r, 75), g.state.images.robot(r, 1), PutMode::Copy);
    gr.outTextXY(560, rowY(r, 65), g.state.roster[static_cast<std::size_t>(r)].name);
  }
  gr.outTextXY(560, 303, "Time:");
}

void drawStatsScreen(Game& g) {
  Graphics& gr = g.io.graphics;
  gr.setActivePage(StatsPage);
  backdrop(gr);

  gr.setFillStyle(FillPattern::Empty, 0);
  gr.setColor(10);
  gr.setLineStyle(LineStyle::Solid, ThickWidth);
  gr.bar3d(30, 25, 608, 325, 0, false);

  // The title twice in brown, once in light magenta over it: a shadow.
  constexpr std::string_view Title = "Kelvors Statistics Screen";
  gr.setTextStyle(Font::SansSerif, 0, 4);
  gr.setTextJustify(HJustify::Centre, VJustify::Centre);
  gr.setColor(6);
  gr.outTextXY(321, 10, Title);
  gr.outTextXY(322, 11, Title);
  gr.setColor(13);
  gr.outTextXY(320, 9, Title);

  gr.setColor(2);
  gr.setTextStyle(Font::SansSerif, 0, 3);
  gr.outTextXY(96, 44, "Name:");

  gr.setTextStyle(Font::Small, 0, 6);
  gr.setColor(14);
  gr.outTextXY(320, 338, StatsCreditLine);

  gr.setTextStyle(Font::Small, 0, 5);
  gr.outTextXY(224, 40, "% of");
  gr.outTextXY(224, 50, "Max Energy");
  gr.setColor(9);
  gr.outTextXY(464, 40, "# of");
  gr.outTextXY(464, 50, "Winnings");
  gr.setColor(13);
  gr.outTextXY(560, 40, "Battle");
  gr.outTextXY(560, 50, "Placing");
  gr.setColor(15);

  for (int r = 0; r < RosterSize; ++r) {
    gr.putImage(32, rowY(r, 75), g.state.images.robot(r, 0), PutMode::Copy);
    gr.outTextXY(100, rowY(r, 87), g.state.roster[static_cast<std::size_t>(r)].name);
  }
  gr.putImage(304, 38, g.state.images.cream(), PutMode::Copy);
  gr.putImage(368, 38, g.state.images.rocket(0), PutMode::Copy);

  updateStatsPage(g);
  gr.setActivePage(BattlePage);
}

void updateStatsPage(Game& g) {
  Graphics& gr = g.io.graphics;
  const GameState& s = g.state;
  gr.setActivePage(StatsPage);
  gr.setFillStyle(FillPattern::Empty, 0);
  gr.setTextStyle(Font::Small, 0, 5);
  gr.setColor(15);

  for (int r = 0; r < RosterSize; ++r) {
    const Robot& robot = s.roster[static_cast<std::size_t>(r)];
    // The bands overlap; together they clear the value columns of all rows.
    gr.bar(192, 45 * r + 75, 586, 45 * r + 131);
    const int y = rowY(r, 87);
    gr.outTextXY(224, y, energyText(robot));
    gr.outTextXY(320, y, number(robot.creamSupply));
    gr.outTextXY(384, y, number(robot.rocketSupply));
    gr.outTextXY(464, y, number(robot.winnings));
    gr.outTextXY(560, y, robot.placing == 0 ? std::string("none") : number(robot.placing));
  }

  // The speed text is centred on the cleared band's left edge, and its width
  // changes with the number: clear to the left of the band as well, or a
  // new speed leaves the edge of the old one behind.
  const std::string speed = speedText(s.settings.turnDelay);
  int widest = gr.textWidth(speed);
  for (std::string_view sample : {"SPEED: 888.8%", "SPEED:   8.8%"}) widest = std::max(widest, gr.textWidth(sample));
  gr.bar(std::min(160, 160 - widest / 2 - 2), 300, 360, 320);
  gr.outTextXY(160, 305, speed);
  // Wide enough for the longest count, clear of the frame and the prompt.
  gr.bar(372, 297, 598, 313);
  gr.outTextXY(480, 305, "TURNS: " + number(s.battle.turnCounter));
  gr.outTextXY(320, 315, "Press a key.");
  gr.setActivePage(BattlePage);
}

}  // namespace kelvors
