#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/BattleScreen.h"
#include "tests/battle/BattleLoopFixture.h"
#include "textui/DialogBox.h"

namespace kelvors::test {
namespace {

struct DialogCase {
  const char* name;
  DialogKind kind;
  std::vector<std::uint8_t> keys;  // typed before the dialog opens
  std::uint8_t returned;
  // The fixture starts with the flag set, so false means the dialog itself ended the battle: 'Y'
  // to the abort question, or a key other than yes to the winner's.
  bool runningAfter;
  std::size_t keysLeft;  // still in the buffer when the dialog has closed
  const char* sample;    // one of its texts
  int sampleY;           // where the dialog puts it, inside the box
};

// googletest finds this through the type's namespace and prints the case's name in messages
// instead of its raw bytes.
void PrintTo(const DialogCase& c, std::ostream* os) { *os << c.name; }

class Dialog : public BattleLoopFixture, public ::testing::WithParamInterface<DialogCase> {
 protected:
  // The battle page with robots, as the dialogs find it.
  void busyScreen() {
    // Must be set before the page is drawn, since drawBattleScreen writes the names into the
    // status panel.
    state.roster[2].name = "SOLO";
    drawBattleScreen(game);
    // Varied images rather than a black arena, so that a wrongly restored area differs from what
    // was there.
    for (int x = 5; x < 15; ++x) {
      for (int y = 3; y < 10; ++y)
        graphics.putImage(x * CellWidth, y * CellHeight, state.images.robot(x % 5, y % 8), PutMode::Copy);
    }
    graphics.setFillStyle(FillPattern::Empty, 0);
  }
};

TEST_P(Dialog, ShowsItsTextsReadsItsKeyAndPutsTheScreenBack) {
  const DialogCase c = GetParam();
  busyScreen();
  // The winner dialog takes the name it shows from this slot, "SOLO".
  state.battle.winnerSlot = 2;
  const std::vector<std::uint8_t> before(page(0), page(0) + Graphics::Width * Graphics::Height);
  const TextSettings text = graphics.textSettings();
  const FillSettings fill = graphics.fillSettings();
  const int colour = graphics.color();
  const LineSettings lines = graphics.lineSettings();
  ASSERT_EQ(lines.thickness, ThickWidth) << "left by the battle page: the box must not leave its frame behind";

  bool shown = false;
  bool framed = false;
  bool clipped = false;
  bool centredInside = false;
  // Runs while showDialogBox is still waiting, so it only notes its findings; they are checked
  // after the box has closed.
  const auto look = [&] {
    // sampleY counts from the top of the box: 45 for "SOLO" is row 145 of the page. The x is the
    // middle of the box, 192 + 128 = 320.
    shown = textShown(0, 192 + 128, 100 + c.sampleY, c.sample, Font::Small, 5, 14);
    framed = pixel(0, 192, 160) == 7 && pixel(0, 448, 160) == 7 && pixel(0, 300, 100) == 7 && pixel(0, 300, 225) == 7;
    clipped = graphics.viewPort() == ViewPort{192, 100, 448, 225, true};
    centredInside = graphics.textSettings().horiz == HJustify::Centre;
    snapshot(0, std::string("dialog-") + c.name);
  };
  // The dialog's first look at the keyboard shows the box; the keys come in
  // then, all at once (a help dialog empties the buffer before its wait).
  keyboard.when([] { return true; }, {}, look);
  // With no keys given, a 'k' ends the wait. The help dialogs return 0 and leave it in the buffer,
  // hence their one key left.
  atTurn(0, c.keys.empty() ? std::vector<std::uint8_t>{'k'} : c.keys);

  EXPECT_EQ(showDialogBox(game, c.kind), c.returned);
  EXPECT_TRUE(shown) << c.sample;
  EXPECT_TRUE(framed);
  EXPECT_TRUE(clipped);
  EXPECT_TRUE(centredInside);
  EXPECT_EQ(state.flags.battleRunning, c.runningAfter);
  // After 'n' and 'x' the dialog has taken only the 'n'; the 'x' stays for whoever reads next.
  EXPECT_EQ(keyboard.waiting().size(), c.keysLeft);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), page(0))) << "the screen under the box is put back";
  EXPECT_EQ(graphics.textSettings(), text);
  EXPECT_EQ(graphics.fillSettings(), fill);
  EXPECT_EQ(graphics.color(), colour);
  EXPECT_EQ(graphics.lineSettings(), lines);
  EXPECT_FALSE(graphics.viewPort().clip);
  EXPECT_EQ(graphics.viewPort().left, 0);
  EXPECT_EQ(graphics.viewPort().bottom, Graphics::Height - 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Dialog,
    ::testing::Values(DialogCase{"menu-help", DialogKind::MenuHelp, {}, 0, true, 1, "Press ENTER, H, F, B, or Q", 59},
                      DialogCase{"quit", DialogKind::Quit, {'y'}, 'Y', true, 0, "Are you sure? (Y/N)", 59},
                      DialogCase{"abort-yes", DialogKind::Abort, {'y'}, 'Y', false, 0, "want to abort", 75},
                      DialogCase{"abort-no", DialogKind::Abort, {'n', 'x'}, 'N', true, 1, "the battle? (Y/N)", 105},
                      DialogCase{
                          "battle-help-box", DialogKind::BattleHelp, {}, 0, true, 1, "ESC to abort battle.", 110},
                      DialogCase{"winner-box", DialogKind::Winner, {'q'}, 'Q', false, 0, "SOLO", 45},
                      DialogCase{"winner-yes", DialogKind::Winner, {'Y'}, 'Y', true, 0, "anyway? (Y/N)", 105},
                      // An extended key answers no and leaves no scan code
                      // behind (Alt-X's would be "-", a slower battle).
                      DialogCase{"abort-alt-x", DialogKind::Abort, {0, 45}, 0, true, 0, "want to abort", 75},
                      DialogCase{"winner-f1", DialogKind::Winner, {0, scan::F1}, 0, false, 0, "anyway? (Y/N)", 105},
                      DialogCase{"quit-up", DialogKind::Quit, {0, scan::Up}, 0, true, 0, "Are you sure? (Y/N)", 59}),
    [](const ::testing::TestParamInfo<DialogCase>& p) {
      std::string n = p.param.name;
      for (char& ch : n) {
        if (ch == '-') ch = '_';
      }
      return n;
    });

}  // namespace
}  // namespace kelvors::test
