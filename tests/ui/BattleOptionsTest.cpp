/*
 * Drives the battle options dialog with scripted keys and checks the settings it leaves, the text
 * it draws and the way a turn delay is shown as a speed. Each table case puts its start settings
 * into the game state, queues its keys and opens the dialog through popUp. The outcome is then
 * read from two places: the changed values from the game state, and the way the dialog ended from
 * the MenuState. The drawing test calls battleOptions without popUp, because popUp would put the
 * old screen back before the rows could be read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrontendFixture.h"
#include "ui/BattleOptions.h"
#include "ui/PopUp.h"

namespace kelvors {
namespace {

using testing::Frontend;

using testing::give;
using testing::Keys;
using namespace testing::caseKeys;

struct OptionsCase {
  const char* what;
  Settings start;
  Keys keys;
  Settings expected;
  // 1 after Enter on Done, 0 after Esc or x. It tells only how the dialog ended: changed settings
  // are kept in both cases.
  int selected;
};

Settings with(bool sound, std::uint16_t delay, std::uint8_t barriers, bool trace) {
  Settings s;
  s.soundOn = sound;
  s.turnDelay = delay;
  s.maxBarriers = barriers;
  s.traceOn = trace;
  return s;
}

// Serves as start and as expected value, so a case with Defaults in both places says that its keys
// change nothing.
const Settings Defaults = with(true, 0, 20, false);

class BattleOptionsKeys : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(BattleOptionsKeys, ChangeTheSettingsWithinTheirRanges) {
  const OptionsCase& c = GetParam();
  SCOPED_TRACE(c.what);
  Frontend f;
  f.state->settings = c.start;
  // The keys must be queued before popUp, which does not return until one of them closes the
  // dialog.
  give(f, c.keys);
  MenuState menu;
  popUp(f.game, menu, PopUpKind::BattleOptions, 27, 6, 51, 19);

  const Settings& s = f.state->settings;
  EXPECT_EQ(s.soundOn, c.expected.soundOn);
  EXPECT_EQ(s.turnDelay, c.expected.turnDelay);
  EXPECT_EQ(s.maxBarriers, c.expected.maxBarriers);
  EXPECT_EQ(s.traceOn, c.expected.traceOn);
  EXPECT_EQ(menu.menuSelected, c.selected);
  // A key left over would mean the dialog closed earlier than the case intends, even if the
  // settings happen to match.
  EXPECT_TRUE(f.keyboard.idle());
}

// The rows run sound, speed, barriers, trace, Done, and the bar starts on sound. Speed is stored
// as a delay, so Left (slower) adds 5 and Right (faster) takes 5, held within 0 to 1000, while
// barriers step by 1 and wrap as a byte. In "changes are kept on Esc", Right turns sound off, Left
// takes the delay from 0 to 5, Right takes barriers from 20 to 21 and Left turns trace on.
INSTANTIATE_TEST_SUITE_P(
    Keys, BattleOptionsKeys,
    ::testing::Values(
        OptionsCase{"Right on sound toggles it", Defaults, {Right, Esc}, with(false, 0, 20, false), 0},
        OptionsCase{"Left on sound toggles it back", with(false, 0, 20, false), {Left, Esc}, Defaults, 0},
        OptionsCase{"faster stops at delay 0", Defaults, {Down, Right, Esc}, Defaults, 0},
        OptionsCase{"slower adds 5", Defaults, {Down, Left, Left, Esc}, with(true, 10, 20, false), 0},
        OptionsCase{"faster takes 5", with(true, 5, 20, false), {Down, Right, Esc}, Defaults, 0},
        OptionsCase{"slower from 995 gives 1000",
                    with(true, 995, 20, false),
                    {Down, Left, Esc},
                    with(true, 1000, 20, false),
                    0},
        OptionsCase{
            "slower stops at 1000", with(true, 1000, 20, false), {Down, Left, Esc}, with(true, 1000, 20, false), 0},
        OptionsCase{"barriers below 0 wrap to 255",
                    with(true, 0, 0, false),
                    {Down, Down, Left, Esc},
                    with(true, 0, 255, false),
                    0},
        OptionsCase{"barriers above 255 wrap to 0",
                    with(true, 0, 255, false),
                    {Down, Down, Right, Esc},
                    with(true, 0, 0, false),
                    0},
        OptionsCase{"Right on trace toggles it", Defaults, {Down, Down, Down, Right, Esc}, with(true, 0, 20, true), 0},
        OptionsCase{"Enter on Done closes", Defaults, {Down, Down, Down, Down, Enter}, Defaults, 1},
        OptionsCase{"Up from sound wraps to Done", Defaults, {Up, Enter}, Defaults, 1},
        OptionsCase{"Down from Done wraps to sound", Defaults, {Up, Down, Right, Esc}, with(false, 0, 20, false), 0},
        OptionsCase{"Enter on a setting and Left/Right on Done do nothing",
                    Defaults,
                    {Enter, Down, Enter, Up, Up, Left, Right, Esc},
                    Defaults,
                    0},
        OptionsCase{"changes are kept on Esc",
                    Defaults,
                    {Right, Down, Left, Down, Right, Down, Left, Esc},
                    with(false, 5, 21, true),
                    0},
        OptionsCase{"x closes like Esc", Defaults, {Down, Down, Right, 'x'}, with(true, 0, 21, false), 0},
        OptionsCase{"F1: the key that closes the help acts in the dialog",
                    Defaults,
                    {F1, Right, Esc},
                    with(false, 0, 20, false),
                    0}));

// The delay counts in tenths of a percent off full speed: 5 gives 100.0 - 0.5 = 99.5. Shorter
// results are padded on the left to the five characters of "100.0".
TEST(BattleOptions, SpeedReadsAsAPercentageWithOneDecimal) {
  EXPECT_EQ(speedText(0), "100.0");
  EXPECT_EQ(speedText(5), " 99.5");
  EXPECT_EQ(speedText(995), "  0.5");
  EXPECT_EQ(speedText(1000), "  0.0");
}

TEST(BattleOptions, DialogShowsEverySettingOnItsRow) {
  Frontend f;
  f.state->settings = with(true, 5, 7, false);
  // The area inside the frame that popUp is given in the cases above, 27,6 to 51,19, less one cell
  // on each side.
  f.console.window(28, 7, 50, 18);
  // The last key ends the dialog after it was drawn once more.
  give(f, {Up, Enter});
  MenuState menu;
  battleOptions(f.game, menu);

  // 23 is the width of columns 28 to 50. The text must not be longer than that, since the
  // subtraction is unsigned.
  auto padded = [](std::string s) { return s + std::string(23 - s.size(), ' '); };
  EXPECT_EQ(f.text(7, 28, 50), padded("   Battle Options:"));
  EXPECT_EQ(f.text(9, 28, 50), padded("     Sound: On "));
  EXPECT_EQ(f.text(11, 28, 50), padded("    Speed: 99.5%"));
  EXPECT_EQ(f.text(13, 28, 50), padded(" Maximum Barriers:  7"));
  EXPECT_EQ(f.text(15, 28, 50), padded("     Trace: Off"));
  EXPECT_EQ(f.text(17, 28, 50), padded("        Done"));
  for (int col = 28; col <= 50; ++col) {
    // Up has moved the bar from sound to Done, so row 17 carries the bar colour in columns 29 to
    // 48 and row 9 must be back to the normal one.
    EXPECT_EQ(f.console.cell(col, 17).attr, col >= 29 && col <= 48 ? 0x4F : 0x07) << col;
    EXPECT_EQ(f.console.cell(col, 9).attr, 0x07) << col;
  }
}

}  // namespace
}  // namespace kelvors
