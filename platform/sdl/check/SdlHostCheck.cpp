// Runs the window host on SDL's offscreen driver with a key script: the
// keys must arrive as PC codes, a snapshot must show what was drawn, and
// the end of the script must end the program with its exit code.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/Host.h"

using namespace kelvors;

namespace {
int fail(const char* what) {
  std::fprintf(stderr, "sdl host check: %s\n", what);
  return 1;
}

// A key pressed on the window's keyboard, as SDL reports it.
void press(SDL_Keycode sym, Uint16 mod) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.state = SDL_PRESSED;
  event.key.keysym.sym = sym;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  event.key.keysym.mod = mod;
  SDL_PushEvent(&event);
}
}  // namespace

int main() {
  auto host = createHost();
  Platform& io = host->platform();
  if (!io.video.graphicsAvailable()) return fail("the offscreen window did not open");
  io.video.setMode(VideoMode::Text);
  io.console.write("Kelvors");
  if (io.keyboard.readKey() != 'x') return fail("a typed character");
  // Keys on the window while the script waits. Ctrl-Tab switches windows
  // in the edit screen, as its help says: it gives back-tab, like
  // Shift-Tab; Tab stays Tab.
  press(SDLK_TAB, KMOD_LCTRL);
  press(SDLK_TAB, KMOD_NONE);
  if (io.keyboard.readKey() != 0 || io.keyboard.readKey() != 15) return fail("Ctrl-Tab as back-tab");
  if (io.keyboard.readKey() != key::Tab) return fail("Tab as Tab");
  if (io.keyboard.readKey() != 0 || io.keyboard.readKey() != 59) return fail("F1 as 0 and its scan code");
  io.video.setMode(VideoMode::Graphics);
  io.graphics.setFillStyle(FillPattern::Solid, 4);
  io.graphics.bar(0, 0, 639, 349);
  io.speaker.sound(440);
  io.clock.delay(30);
  io.speaker.noSound();
  if (io.keyboard.readKey() != key::Esc) return fail("Esc after the wait");
  // The script is used up now: this read ends the program with code 3.
  io.keyboard.readKey();
  return fail("the end of the script did not end the program");
}
