#include "platform/sdl/SdlHost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "platform/Fonts.h"
#include "platform/KeyMap.h"
#include "platform/Snapshot.h"
#include "platform/SystemClock.h"
#include "platform/TextRenderer.h"

namespace kelvors {

namespace {

constexpr int ScreenPixels = ScreenWidth * ScreenHeight;
// A busy program still gets its screen shown this often.
constexpr std::uint64_t PresentEveryMs = 20;
// How long a poll sleeps when there is no window to wait on.
constexpr int IdleTickMs = 20;
// Blink phases of the text mode, as the adapter timed them (in ms).
constexpr std::uint64_t CursorHalfPeriod = 233;
constexpr std::uint64_t BlinkHalfPeriod = 466;

KeyPress::Id keyId(SDL_Keycode sym, bool numLock, char& ch) {
  using Id = KeyPress::Id;
  if (sym >= SDLK_a && sym <= SDLK_z) {
    ch = static_cast<char>(sym);
    return Id::Letter;
  }
  if (sym >= SDLK_0 && sym <= SDLK_9) {
    ch = static_cast<char>(sym);
    return Id::Digit;
  }
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return static_cast<Id>(static_cast<int>(Id::F1) + (sym - SDLK_F1));
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Id::Enter;
    case SDLK_ESCAPE:
      return Id::Esc;
    case SDLK_TAB:
      return Id::Tab;
    case SDLK_BACKSPACE:
      return Id::Backspace;
    case SDLK_UP:
      return Id::Up;
    case SDLK_DOWN:
      return Id::Down;
    case SDLK_LEFT:
      return Id::Left;
    case SDLK_RIGHT:
      return Id::Right;
    case SDLK_HOME:
      return Id::Home;
    case SDLK_END:
      return Id::End;
    case SDLK_PAGEUP:
      return Id::PgUp;
    case SDLK_PAGEDOWN:
      return Id::PgDn;
    case SDLK_INSERT:
      return Id::Ins;
    case SDLK_DELETE:
      return Id::Del;
    case SDLK_PAUSE:
      return Id::Pause;
    default:
      break;
  }
  // The keypad is a cursor block while Num Lock is off; with it on its
  // digits arrive as typed text.
  if (!numLock) {
    switch (sym) {
      case SDLK_KP_8:
        return Id::Up;
      case SDLK_KP_2:
        return Id::Down;
      case SDLK_KP_4:
        return Id::Left;
      case SDLK_KP_6:
        return Id::Right;
      case SDLK_KP_7:
        return Id::Home;
      case SDLK_KP_1:
        return Id::End;
      case SDLK_KP_9:
        return Id::PgUp;
      case SDLK_KP_3:
        return Id::PgDn;
      case SDLK_KP_0:
        return Id::Ins;
      case SDLK_KP_PERIOD:
        return Id::Del;
      default:
        break;
    }
  }
  return Id::Other;
}

}  // namespace

// ---- the services ----

bool SdlKeyboard::keyPressed() { return host_.keyPressed(); }
std::uint8_t SdlKeyboard::readKey() { return host_.readKey(); }
void SdlKeyboard::flush() {
  // Keys typed before the flush but not yet taken from the window's queue
  // are dropped with the rest.
  if (host_.windowOpen_) host_.pumpEvents();
  host_.buffer_.clear();
}
bool SdlKeyboard::insertMode() const { return host_.buffer_.insertMode(); }

void SdlSpeaker::sound(int hz) { host_.setTone(hz); }
void SdlSpeaker::noSound() { host_.setTone(0); }

void SdlClock::delay(int ms) { host_.delay(ms); }
TimeOfDay SdlClock::timeOfDay() const {
  ++host_.activity_;
  return systemTimeOfDay();
}

// ---- the host ----

SdlHost::SdlHost(const HostOptions& options, std::optional<KeyScript> script)
    : windowOpen_(openWindow(options)),
      files_(options.workFolder),
      printer_(options.printerFile.value_or(options.workFolder / "KELVORS.PRN")),
      platform_{console_, graphics_, video_, keyboard_, speaker_, clock_, files_, printer_, out_},
      script_(std::move(script)),
      dumpFolder_(options.dumpFolder.value_or(options.workFolder)),
      seed_(options.seed.value_or(seedFromClock())),
      startMs_(monotonicMs()),
      videoTiming_(options.videoBytesPerSecond),
      frame_(ScreenPixels, 0),
      textFrame_(ScreenPixels, 0) {
  recorder_ = openSoundRecording(options);
  console_.setBell([this] {
    const std::uint64_t t = monotonicUs();
    if (audio_) audio_->bell(static_cast<std::int64_t>(t));
    if (recorder_) recorder_->bell(sinceStartUs(t));
  });
  if (windowOpen_) {
    audio_ = std::make_unique<SdlAudio>();
  } else {
    // Without a screen whatever the game writes goes to standard output,
    // so its refusal to start can be read.
    console_.setOutputSink([this](std::string_view text) { out_.write(text); });
  }
}

SdlHost::~SdlHost() {
  if (recorder_) recorder_->finish(sinceStartUs(monotonicUs()));
  audio_.reset();
  closeWindow();
  SDL_Quit();
}

bool SdlHost::openWindow(const HostOptions& options) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
  // SDL falls back to drivers that draw into memory when there is no
  // display; nobody would see the game there, so that counts as no screen
  // unless such a driver was asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* wanted = std::getenv("SDL_VIDEODRIVER");
  if (driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      (wanted == nullptr || std::strcmp(wanted, driver) != 0)) {
    SDL_Quit();
    return false;
  }
  // Programs ending through std::exit still close the window and the sound.
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit([] { SDL_Quit(); });
  }
  // The largest whole multiple of 640 x 480 that fits the desktop well.
  int scale = 1;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    scale = std::max(1, std::min(usable.w * 9 / 10 / 640, usable.h * 9 / 10 / 480));
  }
  // Hidden until the first picture: the command line's help and refusals
  // go to the terminal without a window flashing up.
  window_ = SDL_CreateWindow("Kelvors", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640 * scale, 480 * scale,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (window_ != nullptr) {
    SDL_SetWindowMinimumSize(window_, 320, 240);
    sharp_ = options.sharpScaling;
    if (wantsAcceleration(options.renderer)) {
      renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    } else {
      // Left to itself SDL backs the window surface with a GL texture on
      // Linux; the display's own shared-memory images are what is wanted.
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
  }
  // Without an accelerated renderer the picture goes straight into the
  // window's own surface.
  if (window_ == nullptr || (renderer_ == nullptr && SDL_GetWindowSurface(window_) == nullptr)) {
    closeWindow();
    SDL_Quit();
    return false;
  }
  SDL_StartTextInput();
  return true;
}

// SDL's software path (the window's own surface) where the GL would be
// software as well, with no GPU device: creating a GL context on Mesa's
// llvmpipe costs more than every frame this game draws, and only the
// changed part of the picture is scaled and pushed. The accelerated
// renderer where there is a GPU. KELVORS_RENDERER=software or accelerated
// decides instead.
bool SdlHost::wantsAcceleration(HostOptions::Renderer choice) {
  if (choice != HostOptions::Renderer::Auto) return choice == HostOptions::Renderer::Accelerated;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
    if (entry.path().filename().string().rfind("renderD", 0) == 0) return true;
  }
  return false;
}

void SdlHost::closeWindow() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
}

void SdlHost::exitProgram(int code) {
  std::fflush(stdout);
  if (recorder_) recorder_->finish(sinceStartUs(monotonicUs()));
  audio_.reset();
  closeWindow();
  SDL_Quit();
  std::exit(code);
}

std::uint64_t SdlHost::now() const { return monotonicMs() - startMs_; }

std::int64_t SdlHost::sinceStartUs(std::uint64_t t) const {
  return static_cast<std::int64_t>(t) - static_cast<std::int64_t>(startMs_ * 1000);
}

void SdlHost::setTone(int hz) {
  ++activity_;
  // The drawing before the change takes its time first, as on the adapter.
  payForDrawing(false);
  const std::uint64_t t = monotonicUs();
  if (audio_) audio_->setTone(static_cast<std::int64_t>(t), hz);
  if (recorder_) recorder_->setTone(sinceStartUs(t), hz);
}

void SdlHost::snapshot(const std::string& name) {
  const std::string error = writeSnapshot(dumpFolder_, name, video_.mode(), console_, video_.shownPage());
  if (!error.empty()) std::cerr << "Kelvors: snapshot " << name << ": " << error << '\n';
}

void SdlHost::lookAtKeyboard() {
  if (!script_) return;
  script_->feed(now(), buffer_, [this](const std::string& name) { snapshot(name); });
  if (buffer_.empty() && script_->usedUp()) {
    snapshot("end");
    exitProgram(ScriptEndExitCode);
  }
}

bool SdlHost::consoleChangedSincePoll() {
  const std::array<int, 4> cursor = {console_.cursorColumn(), console_.cursorRow(), console_.cursorShape().start,
                                     console_.cursorShape().end};
  if (cursor == polledCursor_ && console_.cells() == polledCells_) return false;
  polledCursor_ = cursor;
  polledCells_ = console_.cells();
  return true;
}

bool SdlHost::keyPressed() {
  lookAtKeyboard();
  if (!windowOpen_) {
    if (buffer_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(IdleTickMs));
    return !buffer_.empty();
  }
  if (!buffer_.empty()) {
    presentIfDue();
    return true;
  }
  // A poll with nothing drawn, sounded or timed since the last one means
  // the program is only waiting: let it sleep until something happens.
  const std::uint64_t activity = activity_ + graphics_.calls();
  const bool busy = activity != polledActivity_;
  const bool consoleChanged = consoleChangedSincePoll();
  polledActivity_ = activity;
  if (busy || consoleChanged) {
    payForDrawing(true);
    presentIfDue();
  } else {
    idleWait();
  }
  return !buffer_.empty();
}

std::uint8_t SdlHost::readKey() {
  payForDrawing(false);
  for (;;) {
    lookAtKeyboard();
    if (!buffer_.empty()) {
      if (windowOpen_) presentIfDue();
      return buffer_.pop();
    }
    if (windowOpen_) {
      idleWait();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(IdleTickMs));
    }
  }
}

void SdlHost::delay(int ms) {
  payForDrawing(false);
  if (!windowOpen_) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  // To the microsecond: the game's sounds are tones of 1 ms each, and a
  // wait to the next tick of a millisecond clock made them anything from
  // nothing to 2 ms. What the last waits overslept is made up by this one,
  // up to a limit, so that the 48 waits of the fire sound take 48 ms.
  const std::uint64_t waitUs = 1000 * static_cast<std::uint64_t>(std::max(ms, 0));
  const std::uint64_t madeUp = std::min(oversleptUs_, waitUs);
  const std::uint64_t dueUs = monotonicUs() + waitUs - madeUp;
  oversleptUs_ -= madeUp;
  // A pause is when the player looks: show what was drawn before it.
  if (ms >= static_cast<int>(PresentEveryMs)) {
    present(false);
    lastServiceMs_ = now();
  } else {
    presentIfDue();
  }
  waitUntilUs(dueUs);
  constexpr std::uint64_t MostMadeUpUs = 5000;
  const std::uint64_t woke = monotonicUs();
  oversleptUs_ = std::min(MostMadeUpUs, oversleptUs_ + (woke > dueUs ? woke - dueUs : 0));
}

void SdlHost::payForDrawing(bool emptyPoll) {
  videoTiming_.charge(pixels_.takeMemoryTouched());
  const std::uint64_t owed = videoTiming_.owedMicroseconds() + (emptyPoll ? EmptyPollMicroseconds : 0);
  videoTiming_.pay(owed);
  if (owed == 0) return;
  // Time the program spent on its own counts towards the drawing, and an
  // oversleep is made up by the next payments, up to a limit.
  constexpr std::uint64_t CatchUpUs = 5000;
  const std::uint64_t t = monotonicUs();
  drawingDoneUs_ = std::max(drawingDoneUs_, t > CatchUpUs ? t - CatchUpUs : 0) + owed;
  if (drawingDoneUs_ > t) waitUntilUs(drawingDoneUs_);
}

void SdlHost::waitUntilUs(std::uint64_t dueUs) {
  for (std::uint64_t t = monotonicUs(); t < dueUs; t = monotonicUs()) {
    const std::uint64_t left = dueUs - t;
    if (windowOpen_ && left >= 2000) {
      // Whole milliseconds through the window's event wait, so that it
      // stays responsive and shows what was drawn.
      waitForEvents(soonest(static_cast<int>(left / 1000), nextWakeMs()));
      presentIfDue();
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(left));
    }
  }
}

void SdlHost::presentIfDue() {
  const std::uint64_t t = now();
  if (t - lastServiceMs_ < PresentEveryMs) return;
  lastServiceMs_ = t;
  pumpEvents();
  present(false);
}

void SdlHost::idleWait() {
  present(false);
  // Asleep until a key, the window, the next blink of the text screen or
  // the end of a key script's wait.
  waitForEvents(nextWakeMs());
  lastServiceMs_ = now();
}

int SdlHost::soonest(int a, int b) { return a < 0 ? b : b < 0 ? a : std::min(a, b); }

int SdlHost::nextWakeMs() const {
  int next = -1;
  if (script_) {
    if (const auto left = script_->msUntilWaitEnds(now()))
      next = static_cast<int>(std::min<std::uint64_t>(*left, 1u << 30));
  }
  const std::uint64_t t = now();
  if (audio_) next = soonest(next, audio_->msUntilClose(t));
  if (video_.mode() != VideoMode::Text) return next;
  auto phase = [&](std::uint64_t period) { next = soonest(next, static_cast<int>(period - t % period)); };
  const int col = console_.cursorColumn(), row = console_.cursorRow();
  if (console_.cursorShape().visible() && col >= 1 && col <= TextConsole::Cols && row >= 1 && row <= TextConsole::Rows)
    phase(CursorHalfPeriod);
  if (std::any_of(console_.cells().begin(), console_.cells().end(), [](const Cell& c) { return (c.attr & 0x80) != 0; }))
    phase(BlinkHalfPeriod);
  return next;
}

void SdlHost::waitForEvents(int timeoutMs) {
  SDL_Event event;
  if (timeoutMs == 0) {
    pumpEvents();
    return;
  }
  // A negative timeout waits for the next event however long it takes.
  if (SDL_WaitEventTimeout(&event, timeoutMs < 0 ? -1 : timeoutMs) != 0) {
    handleEvent(event);
    pumpEvents();
  } else if (needsRedraw_) {
    present(true);
  }
}

void SdlHost::pumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handleEvent(event);
  if (needsRedraw_) present(true);
}

void SdlHost::handleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      exitProgram(0);
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          needsRedraw_ = true;
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      handleKeyDown(event.key);
      break;
    case SDL_TEXTINPUT:
      handleText(event.text.text);
      break;
    default:
      break;
  }
}

void SdlHost::handleKeyDown(const SDL_KeyboardEvent& key) {
  const SDL_Keycode sym = key.keysym.sym;
  const Uint16 mod = key.keysym.mod;
  // AltGr types characters on many layouts; only a plain Alt makes Alt-keys.
  const bool alt = (mod & KMOD_ALT) != 0 && (mod & KMOD_MODE) == 0;
  if (sym == SDLK_F11 || (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER))) {
    if (key.repeat == 0) toggleFullScreen();
    suppressText_ = true;
    return;
  }
  KeyPress press;
  press.id = keyId(sym, (mod & KMOD_NUM) != 0, press.ch);
  press.shift = (mod & KMOD_SHIFT) != 0;
  press.ctrl = (mod & KMOD_CTRL) != 0;
  press.alt = alt;
  const MappedKey mapped = mapKeyPress(press);
  // The text input that may follow this key press belongs to it; a key that
  // already gave its code must not type a character as well.
  suppressText_ = mapped.kind != MappedKey::Kind::Text || press.ctrl || press.alt;
  if (mapped.kind == MappedKey::Kind::Code) buffer_.pushChar(mapped.code);
  if (mapped.kind == MappedKey::Kind::Extended) buffer_.pushExtended(mapped.code);
}

void SdlHost::handleText(const char* utf8) {
  if (suppressText_) {
    suppressText_ = false;
    return;
  }
  const std::optional<std::u32string> chars = decodeUtf8(utf8);
  if (!chars) return;
  for (char32_t c : *chars) {
    const std::uint8_t code = unicodeToCp437(c);
    if (code >= 32 || (code != 0 && c >= 0x80)) buffer_.pushChar(code);
  }
}

void SdlHost::toggleFullScreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  needsRedraw_ = true;
}

void SdlHost::present(bool force) {
  if (!windowOpen_) return;
  if (!shownAny_) SDL_ShowWindow(window_);
  const std::uint64_t t = now();
  lastPresentMs_ = t;
  force = force || !shownAny_;
  // The screen as it should look now, when it may have changed.
  const std::uint8_t* screen = nullptr;
  if (video_.mode() == VideoMode::Text) {
    const bool cursorOn = (t / CursorHalfPeriod) % 2 == 0;
    const bool blinkOn = (t / BlinkHalfPeriod) % 2 == 0;
    const std::array<int, 6> cursor = {console_.cursorColumn(),    console_.cursorRow(), console_.cursorShape().start,
                                       console_.cursorShape().end, cursorOn ? 1 : 0,     blinkOn ? 1 : 0};
    if (force || !shownText_ || cursor != shownCursor_ || console_.cells() != shownCells_) {
      renderTextScreen(console_, blinkOn, cursorOn, textFrame_.data());
      screen = textFrame_.data();
      shownCursor_ = cursor;
      shownCells_ = console_.cells();
    }
    shownText_ = true;
  } else {
    // Nothing drawn, no page flipped and no mode set since the last look:
    // the page is what the window shows, no need to compare it.
    const std::uint64_t drawn = graphics_.calls() + video_.modeSets();
    if (force || shownText_ || drawn != shownDrawn_) screen = video_.shownPage();
    shownDrawn_ = drawn;
    shownText_ = false;
  }
  shownAny_ = true;

  // The changed parts, in tiles, so that changes far apart (the main menu's
  // four corners) are scaled and pushed apart.
  std::vector<PixelRect> changed;
  if (force) {
    if (screen != nullptr) std::memcpy(frame_.data(), screen, ScreenPixels);
    changed.push_back(PixelRect{0, 0, ScreenWidth - 1, ScreenHeight - 1});
  } else if (screen != nullptr) {
    changed = changedTiles(screen);
  }
  if (changed.empty()) return;
  needsRedraw_ = false;
  show(changed, force);
}

std::vector<PixelRect> SdlHost::changedTiles(const std::uint8_t* screen) {
  constexpr int TileWidth = 64, TileHeight = 50;
  constexpr int Across = ScreenWidth / TileWidth, Down = ScreenHeight / TileHeight;
  std::vector<PixelRect> out;
  for (int band = 0; band < Down; ++band) {
    std::array<bool, Across> dirty{};
    for (int y = band * TileHeight; y < (band + 1) * TileHeight; ++y) {
      const std::size_t row = static_cast<std::size_t>(y) * ScreenWidth;
      if (std::memcmp(screen + row, frame_.data() + row, ScreenWidth) == 0) continue;
      for (int t = 0; t < Across; ++t) {
        const std::size_t at = row + static_cast<std::size_t>(t * TileWidth);
        if (std::memcmp(screen + at, frame_.data() + at, TileWidth) == 0) continue;
        dirty[static_cast<std::size_t>(t)] = true;
        std::memcpy(frame_.data() + at, screen + at, TileWidth);
      }
    }
    // Runs of neighbouring changed tiles make one rectangle.
    for (int t = 0; t < Across; ++t) {
      if (!dirty[static_cast<std::size_t>(t)]) continue;
      int last = t;
      while (last + 1 < Across && dirty[static_cast<std::size_t>(last + 1)]) ++last;
      out.push_back(
          PixelRect{t * TileWidth, band * TileHeight, (last + 1) * TileWidth - 1, (band + 1) * TileHeight - 1});
      t = last;
    }
  }
  return out;
}

void SdlHost::show(const std::vector<PixelRect>& changed, bool whole) {
  // The 640 x 350 picture fills a 4:3 area, as on a monitor of the time,
  // centred in the window with black bars around it.
  SDL_Surface* surface = renderer_ == nullptr ? SDL_GetWindowSurface(window_) : nullptr;
  int w = 0, h = 0;
  if (renderer_ != nullptr) {
    SDL_GetRendererOutputSize(renderer_, &w, &h);
  } else if (surface != nullptr) {
    w = surface->w;
    h = surface->h;
  } else {
    return;
  }
  SDL_Rect dest{0, 0, w, h};
  if (static_cast<long>(w) * 3 > static_cast<long>(h) * 4) {
    dest.w = h * 4 / 3;
    dest.x = (w - dest.w) / 2;
  } else {
    dest.h = w * 3 / 4;
    dest.y = (h - dest.h) / 2;
  }
  if (scaler_.resize(dest.w, dest.h, sharp_) || dest.x != shownArea_.x || dest.y != shownArea_.y) {
    whole = true;
    argb_.assign(static_cast<std::size_t>(dest.w) * static_cast<std::size_t>(dest.h), 0);
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
  }
  shownArea_ = dest;
  std::vector<PixelRect> areas;
  if (whole) {
    areas.push_back(PixelRect{0, 0, dest.w - 1, dest.h - 1});
  } else {
    for (const PixelRect& c : changed) {
      const PixelRect area = scaler_.reach(c);
      if (!area.empty()) areas.push_back(area);
    }
  }
  if (areas.empty()) return;
  for (const PixelRect& area : areas) scaler_.scale(frame_.data(), area, argb_.data(), dest.w);
  auto part = [](const PixelRect& a) { return SDL_Rect{a.left, a.top, a.right - a.left + 1, a.bottom - a.top + 1}; };
  auto first = [&](const PixelRect& a) { return argb_.data() + static_cast<std::ptrdiff_t>(a.top) * dest.w + a.left; };

  if (renderer_ != nullptr) {
    if (texture_ == nullptr) {
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, dest.w, dest.h);
      if (texture_ == nullptr) return;
      areas.assign(1, PixelRect{0, 0, dest.w - 1, dest.h - 1});
    }
    for (const PixelRect& a : areas) {
      const SDL_Rect r = part(a);
      SDL_UpdateTexture(texture_, &r, first(a), dest.w * 4);
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
    SDL_RenderPresent(renderer_);
    return;
  }

  // The window's surface keeps what it showed: only the changed parts are
  // copied in and pushed to the display.
  if (whole) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  std::vector<SDL_Rect> pushed;
  for (const PixelRect& a : areas) {
    const SDL_Rect r = part(a);
    SDL_Surface* source =
        SDL_CreateRGBSurfaceWithFormatFrom(first(a), r.w, r.h, 32, dest.w * 4, SDL_PIXELFORMAT_ARGB8888);
    if (source == nullptr) continue;
    SDL_Rect target{dest.x + r.x, dest.y + r.y, r.w, r.h};
    SDL_BlitSurface(source, nullptr, surface, &target);
    SDL_FreeSurface(source);
    pushed.push_back(SDL_Rect{dest.x + r.x, dest.y + r.y, r.w, r.h});
  }
  if (whole) {
    SDL_UpdateWindowSurface(window_);
  } else if (!pushed.empty()) {
    SDL_UpdateWindowSurfaceRects(window_, pushed.data(), static_cast<int>(pushed.size()));
  }
}

std::unique_ptr<Host> createHost() {
  const char* name = std::getenv("KELVORS_HOST");
  const std::string host = name == nullptr ? "" : name;
  HostOptions options = hostOptionsFromEnvironment();
  if (!host.empty() && host != "sdl" && host != "headless") {
    std::cerr << "Kelvors: KELVORS_HOST must be \"headless\" or \"sdl\", not \"" << host << "\"\n";
    std::exit(HostSetupExitCode);
  }
  std::unique_ptr<Host> made =
      host == "headless" ? createHeadlessHost(options) : std::make_unique<SdlHost>(options, loadKeyScript(options));
  made->recordFile = options.recordFile;
  return made;
}

}  // namespace kelvors
