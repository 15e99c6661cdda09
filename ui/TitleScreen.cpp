#include "ui/TitleScreen.h"

#include "platform/Platform.h"
#include "textui/KeyHelpers.h"

namespace kelvors {

namespace {

constexpr const char* Title = "Kelvors";
constexpr const char* TitleCredit = "Build them, program them, and send them into battle";
// Long enough for each step of the rising tone to be heard; the stacked
// titles appear one by one as they did on the slow machines of the day.
constexpr int StepMs = 30;

}  // namespace

void showTitleScreen(Game& g) {
  Graphics& gr = g.io.graphics;
  g.io.console.setTextColor(15);

  gr.setBkColor(1);
  gr.setFillStyle(FillPattern::WideDot, 4);
  gr.bar(0, 0, 639, 349);
  gr.setTextJustify(HJustify::Centre, VJustify::Centre);

  for (int i = 1; i <= 10; ++i) {
    if (g.state.settings.soundOn) g.io.speaker.sound(5 * i + 100 + g.state.rng.random(10));
    gr.setColor(i + 2);
    gr.setTextStyle(Font::Triplex, 0, i);
    gr.outTextXY(320, 20 * i, Title);
    g.io.clock.delay(StepMs);
  }
  g.io.speaker.noSound();

  for (int k = 0; k <= 3; ++k) {
    gr.setColor(12 + k);
    gr.outTextXY(320 + k, 200 + k, Title);
  }

  gr.setTextStyle(Font::Small, 0, 6);
  gr.outTextXY(320, 320, TitleCredit);
  gr.setTextStyle(Font::Small, 0, 4);
  gr.outTextXY(320, 340, "Press a key to begin.");

  // A key typed earlier answers at once; an arrow or a function key is
  // taken whole, or its scan code would act in the main menu.
  readWholeKey(g.io.keyboard);
}

}  // namespace kelvors
