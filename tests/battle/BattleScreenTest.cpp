#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/BattleClock.h"
#include "battle/BattleScreen.h"
#include "tests/battle/BattleFixture.h"
#include "tests/battle/BattleLoopFixture.h"

namespace kelvors::test {
namespace {

// ---- the values of the statistics page, as texts at their places ----

class StatsValues : public BattleFixture {
 protected:
  // The whole entry must match, place and text together; the order of the calls and repeated calls
  // go unnoticed.
  bool drew(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }
};

// Worked example: 333 tenths of 100 bought is 33.3, shown as 33%. Zero or negative energy gives
// "nil", and so does a bought amount of 0, where no percentage exists. Placing 0 stands for
// "none".
TEST_F(StatsValues, EnergyPercentSuppliesWinningsAndPlacingPerRow) {
  struct Row {
    std::int16_t energy, maxEnergy;
    std::uint8_t placing;
    const char* percent;
    const char* placingText;
  };
  // Energy is kept in tenths of the bought amount.
  const Row rows[] = {{1000, 100, 0, "100%", "none"},
                      {333, 100, 2, "33%", "2"},
                      {0, 100, 5, "nil", "5"},  // destroyed: nil, and where it ended
                      {5, 0, 0, "nil", "none"},
                      {-3, 20, 1, "nil", "1"}};
  for (int r = 0; r < RosterSize; ++r) {
    Robot& robot = state.roster[static_cast<std::size_t>(r)];
    robot.energy = rows[r].energy;
    robot.maxEnergy = rows[r].maxEnergy;
    robot.placing = rows[r].placing;
    // Supplies and winnings differ from row to row, so a value drawn in the wrong row or column is
    // caught. The winnings run from 0 to -4 and cover the minus sign.
    robot.creamSupply = static_cast<std::int16_t>(10 + r);
    robot.rocketSupply = static_cast<std::int16_t>(20 + r);
    robot.winnings = static_cast<std::int16_t>(-r);
  }
  updateStatsPage(game);
  for (int r = 0; r < RosterSize; ++r) {
    SCOPED_TRACE(r);
    const std::string y = std::to_string(50 * r + 87);
    // Bars step by 45 but texts by 50, so neighbouring bars overlap: row 0 wipes 75 to 131, row 1
    // starts at 120. Each text still lies inside its own bar and above the next one; row 3 writes
    // at 237 and row 4's bar begins at 255.
    EXPECT_TRUE(drew("bar 192," + std::to_string(45 * r + 75) + "-586," + std::to_string(45 * r + 131)));
    EXPECT_TRUE(drew("text 224," + y + " " + rows[r].percent));
    EXPECT_TRUE(drew("text 320," + y + " " + std::to_string(10 + r)));
    EXPECT_TRUE(drew("text 384," + y + " " + std::to_string(20 + r)));
    EXPECT_TRUE(drew("text 464," + y + " " + std::to_string(-r)));
    EXPECT_TRUE(drew("text 560," + y + " " + rows[r].placingText));
  }
  EXPECT_EQ(graphics.activePage(), 0) << "drawing returns to the battle page";
  EXPECT_EQ(graphics.textSettings().size, 5);
  EXPECT_EQ(graphics.fillSettings().pattern, FillPattern::Empty);
}

// The speed is 100 minus a tenth of the delay, so 995 gives 0.5. The number is padded on the left
// to five characters, which keeps the centred text equally long.
TEST_F(StatsValues, SpeedWithOneDecimalInFiveCharactersAndTheTurnCount) {
  const std::pair<std::uint16_t, const char*> speeds[] = {{0, "SPEED: 100.0%"},
                                                          {500, "SPEED:  50.0%"},
                                                          {995, "SPEED:   0.5%"},
                                                          {1000, "SPEED:   0.0%"},
                                                          {5, "SPEED:  99.5%"}};
  for (const auto& [delay, text] : speeds) {
    // Without this, the entries of an earlier delay would satisfy the checks, above all the turn
    // count and the key prompt, which are the same in each round.
    log.clear();
    state.settings.turnDelay = delay;
    // Too large for a signed 32-bit number, so the count has to be printed as unsigned.
    state.battle.turnCounter = 4000000000u;
    updateStatsPage(game);
    EXPECT_TRUE(drew(std::string("text 160,305 ") + text)) << delay;
    EXPECT_TRUE(drew("text 480,305 TURNS: 4000000000"));
    EXPECT_TRUE(drew("text 320,315 Press a key."));
  }
}

// ---- the clock ----

TEST(ElapsedTime, WholeSecondsSinceTheStartAcrossMidnight) {
  // A `now` earlier in the day than `start` means midnight has passed and a day is added: 23:59:30
  // to 00:00:15 is 86415 - 86370 = 45 seconds.
  struct Case {
    TimeOfDay start, now;
    const char* text;
  };
  const Case cases[] = {
      {{12, 0, 0, 0}, {12, 0, 0, 99}, "00:00:00"},
      {{12, 0, 0, 50}, {12, 0, 1, 49}, "00:00:00"},  // 99 hundredths: not yet a second
      {{12, 0, 0, 50}, {12, 0, 1, 50}, "00:00:01"},
      {{12, 0, 0, 0}, {12, 1, 5, 0}, "00:01:05"},
      {{9, 30, 0, 0}, {21, 45, 9, 0}, "12:15:09"},
      {{23, 59, 30, 0}, {0, 0, 15, 0}, "00:00:45"},
  };
  for (const Case& c : cases) EXPECT_EQ(elapsedTimeText(c.start, c.now), c.text);
}

class BattleClock : public BattleFixture {
 protected:
  VirtualClock virtualClock;
  Platform timed = testing::swapIn(io, virtualClock);
  Game timedGame{state, timed};
};

TEST_F(BattleClock, DrawsOnlyWhenTheTextChanges) {
  // The start is given in milliseconds since midnight, here 86399000.
  virtualClock.setStart((23ull * 3600 + 59 * 60 + 59) * 1000);  // one second before midnight
  // A text that no clock would produce shows that startClock sets it afresh.
  state.battle.clockText = "stale";
  startClock(timedGame);
  EXPECT_EQ(state.battle.clockText, "00:00:00");
  EXPECT_TRUE(log.empty()) << "the start draws nothing";

  virtualClock.delay(990);
  updateClock(timedGame);
  EXPECT_TRUE(log.empty()) << "still the same text";

  // This completes 1000 ms, so the text changes for the first time, just as the time of day wraps
  // to 00:00:00.
  virtualClock.delay(10);
  updateClock(timedGame);
  // The whole log is compared, so the bar must come before the text, wiping the old digits, and
  // nothing else may be drawn.
  EXPECT_EQ(log, (Log{"bar 515,310-605,320", "text 560,315 00:00:01"}));
  EXPECT_EQ(graphics.color(), 15);
  EXPECT_EQ(graphics.fillSettings().pattern, FillPattern::Empty);

  log.clear();
  // 3661 seconds on top of the one already shown make 3662, or 01:01:02.
  virtualClock.delay(3600 * 1000 + 61 * 1000);
  updateClock(timedGame);
  EXPECT_EQ(log, (Log{"bar 515,310-605,320", "text 560,315 01:01:02"}));
}

// ---- the two pages, as pixels ----

class Pages : public BattleLoopFixture {
 protected:
  // Both corners are included, so the area holds (right - left + 1) * (bottom - top + 1) pixels.
  int countColour(int pageNo, int left, int top, int right, int bottom, int colour) const {
    int n = 0;
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) n += pixel(pageNo, x, y) == colour;
    }
    return n;
  }
  // Background pixels of the image count too, so it fails if anything shows through or is drawn
  // over it.
  bool imageAt(int pageNo, int x0, int y0, const ImageRecord& record) const {
    for (int y = 0; y < ImageHeight; ++y) {
      for (int x = 0; x < ImageWidth; ++x) {
        if (pixel(pageNo, x0 + x, y0 + y) != imagePixel(record, x, y)) return false;
      }
    }
    return true;
  }
};

TEST_F(Pages, BattlePageFramesTitleAndStatusPanel) {
  const char* names[] = {"Computer", "TANK", "None", "ZAPPER", "X"};
  for (int r = 0; r < RosterSize; ++r) state.roster[static_cast<std::size_t>(r)].name = names[r];
  // A background other than black, so the check below proves that drawBattleScreen sets it back to
  // 0.
  graphics.setBkColor(5);
  drawBattleScreen(game);

  EXPECT_EQ(graphics.bkColor(), 0);
  // Interleaved light grey behind everything.
  const int grey = countColour(0, 0, 100, 15, 115, 7);
  // The area is 16 by 16 pixels. Some but not all of its 256 being grey tells a pattern from a
  // solid fill.
  EXPECT_GT(grey, 0);
  EXPECT_LT(grey, 256);
  // The red arena frame and its black inside; the cyan status panel.
  for (int y : {23, 100, 327}) EXPECT_EQ(pixel(0, 30, y), 4) << y;
  EXPECT_EQ(pixel(0, 482, 200), 4);
  EXPECT_EQ(pixel(0, 100, 23), 4);
  EXPECT_EQ(pixel(0, 250, 327), 4);
  // Columns 33 to 479 are 447 and rows 26 to 324 are 299; a single stray pixel inside the frame
  // fails this.
  EXPECT_EQ(countColour(0, 33, 26, 479, 324, 0), 447 * 299) << "the arena's inside is cleared";
  EXPECT_EQ(pixel(0, 510, 200), 3);
  EXPECT_EQ(pixel(0, 608, 200), 3);
  EXPECT_EQ(pixel(0, 520, 30), 0);
  // The title plate in blue with yellow letters.
  EXPECT_GT(countColour(0, 204, 0, 311, 23, 1), 0);
  EXPECT_GT(countColour(0, 204, 0, 311, 23, 14), 0);
  // The K starts above the top edge of the page. textShown draws its reference at the same place,
  // so both lose the same rows.
  EXPECT_TRUE(textShown(0, 211, -6, "K", Font::SansSerif, 4, 14, HJustify::Left, VJustify::Top));
  EXPECT_TRUE(textShown(0, 234, 1, "ELVORS", Font::Triplex, 2, 14, HJustify::Left, VJustify::Top));
  EXPECT_TRUE(textShown(0, 257, 338, BattleCreditLine, Font::Small, 6, 14));
  EXPECT_TRUE(textShown(0, 561, 46, "STATUS:", Font::Small, 6, 15));
  EXPECT_TRUE(textShown(0, 560, 303, "Time:", Font::Small, 5, 15));
  for (int r = 0; r < RosterSize; ++r) {
    SCOPED_TRACE(r);
    EXPECT_TRUE(imageAt(0, 512, 50 * r + 75, state.images.robot(r, 1)));
    EXPECT_TRUE(textShown(0, 560, 50 * r + 65, names[r], Font::Small, 5, 15));
  }
  // What the energy texts, the clock and the dialogs are drawn with.
  EXPECT_EQ(graphics.textSettings(), (TextSettings{Font::Small, 0, 5, HJustify::Centre, VJustify::Centre}));
  EXPECT_EQ(graphics.color(), 15);
  EXPECT_EQ(graphics.activePage(), 0);
}

TEST_F(Pages, StatisticsPageHeadsRowsAndValues) {
  state.roster[0].name = "ALPHA";
  state.roster[0].maxEnergy = 40;
  // 200 tenths are 20 of the 40 bought, hence the 50% expected below.
  state.roster[0].energy = 200;
  state.roster[0].placing = 3;
  state.settings.turnDelay = 500;
  state.battle.turnCounter = 12;
  drawStatsScreen(game);

  EXPECT_EQ(graphics.activePage(), 0);
  EXPECT_TRUE(std::all_of(page(0), page(0) + Graphics::Width * Graphics::Height, [](std::uint8_t p) { return p == 0; }))
      << "nothing lands on the battle page";
  EXPECT_EQ(pixel(1, 30, 200), 10);
  EXPECT_EQ(pixel(1, 608, 200), 10);
  EXPECT_EQ(pixel(1, 300, 325), 10);
  EXPECT_TRUE(textShown(1, 320, 9, "Kelvors Statistics Screen", Font::SansSerif, 4, 13));
  // textShown wants each pixel of the title in colour 13, so the shadow must be drawn before the
  // title, never over it.
  EXPECT_GT(countColour(1, 0, 0, 639, 24, 6), 0) << "the brown shadow";
  EXPECT_TRUE(textShown(1, 96, 44, "Name:", Font::SansSerif, 3, 2));
  EXPECT_TRUE(textShown(1, 320, 338, StatsCreditLine, Font::Small, 6, 14));
  EXPECT_TRUE(textShown(1, 224, 50, "Max Energy", Font::Small, 5, 14));
  EXPECT_TRUE(textShown(1, 464, 50, "Winnings", Font::Small, 5, 9));
  EXPECT_TRUE(textShown(1, 560, 50, "Placing", Font::Small, 5, 13));
  // The two images head the columns whose numbers are centred at x 320 and 384.
  EXPECT_TRUE(imageAt(1, 304, 38, state.images.cream()));
  EXPECT_TRUE(imageAt(1, 368, 38, state.images.rocket(0)));
  for (int r = 0; r < RosterSize; ++r) {
    SCOPED_TRACE(r);
    EXPECT_TRUE(imageAt(1, 32, 50 * r + 75, state.images.robot(r, 0)));
    // An empty name would fail here, because textShown asks for at least one inked pixel.
    EXPECT_TRUE(textShown(1, 100, 50 * r + 87, state.roster[static_cast<std::size_t>(r)].name, Font::Small, 5, 15));
  }
  EXPECT_TRUE(textShown(1, 224, 87, "50%", Font::Small, 5, 15));
  EXPECT_TRUE(textShown(1, 560, 87, "3", Font::Small, 5, 15));
  EXPECT_TRUE(textShown(1, 224, 137, "nil", Font::Small, 5, 15));
  EXPECT_TRUE(textShown(1, 160, 305, "SPEED:  50.0%", Font::Small, 5, 15));
  EXPECT_TRUE(textShown(1, 480, 305, "TURNS: 12", Font::Small, 5, 15));
  EXPECT_TRUE(textShown(1, 320, 315, "Press a key.", Font::Small, 5, 15));
}

// Goes from the widest values to short ones and back. Any pixel of the short texts that the second
// update fails to wipe makes the page differ from the first picture.
TEST_F(Pages, UpdatingTheValuesLeavesNoTraceOfTheOldOnesAndKeepsTheFrame) {
  state.settings.turnDelay = 0;
  state.battle.turnCounter = 4294967295u;  // the widest count
  drawStatsScreen(game);
  // Copied out, since page() returns only a pointer and the updates below draw on that page.
  const std::vector<std::uint8_t> widest(page(1), page(1) + Graphics::Width * Graphics::Height);

  state.settings.turnDelay = 1000;
  state.battle.turnCounter = 1;
  state.roster[3].placing = 2;
  updateStatsPage(game);
  state.settings.turnDelay = 0;
  state.battle.turnCounter = 4294967295u;
  state.roster[3].placing = 0;
  updateStatsPage(game);
  EXPECT_TRUE(std::equal(widest.begin(), widest.end(), page(1)));
  // Checked by value as well: a frame already damaged when the copy was taken would still compare
  // equal.
  EXPECT_EQ(pixel(1, 608, 305), 10);
  EXPECT_EQ(pixel(1, 400, 325), 10);
}

}  // namespace
}  // namespace kelvors::test
