#include "platform/sdl/SdlHost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

#include "platform/Fonts.h"
#include "platform/KeyMap.h"
#include "platform/Palette.h"
#include "platform/Snapshot.h"
#include "platform/SystemClock.h"
#include "platform/TextRenderer.h"

namespace kelvors {

namespace {

constexpr int ScreenPixels = ScreenWidth * ScreenHeight;
// A busy program still gets its screen shown this often.
constexpr std::uint64_t PresentEveryMs = 20;
// The longest an idle poll sleeps: short enough for timed script items and
// the blinking cursor, long enough to cost next to nothing.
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
    : files_(options.workFolder),
      printer_(options.printerFile.value_or(options.workFolder / "KELVORS.PRN")),
      platform_{console_, graphics_, video_, keyboard_, speaker_, clock_, files_, printer_, out_},
      script_(std::move(script)),
      dumpFolder_(options.dumpFolder.value_or(options.workFolder)),
      seed_(options.seed.value_or(seedFromClock())),
      startMs_(monotonicMs()),
      frame_(ScreenPixels, 0),
      argb_(ScreenPixels, 0) {
  if (windowOpen_) {
    audio_ = std::make_unique<SdlAudio>();
    console_.setBell([this] {
      if (audio_) audio_->beep();
    });
  } else {
    // Without a screen whatever the game writes goes to standard output,
    // so its refusal to start can be read.
    console_.setOutputSink([this](std::string_view text) { out_.write(text); });
  }
}

SdlHost::~SdlHost() {
  audio_.reset();
  closeWindow();
  SDL_Quit();
}

bool SdlHost::openWindow() {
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
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer_ != nullptr) {
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, ScreenWidth, ScreenHeight);
  }
  if (texture_ == nullptr) {
    closeWindow();
    SDL_Quit();
    return false;
  }
  SDL_StartTextInput();
  return true;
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
  audio_.reset();
  closeWindow();
  SDL_Quit();
  std::exit(code);
}

std::uint64_t SdlHost::now() const { return monotonicMs() - startMs_; }

void SdlHost::setTone(int hz) {
  ++activity_;
  if (audio_) audio_->setTone(hz);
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
    presentIfDue();
  } else {
    idleWait();
  }
  return !buffer_.empty();
}

std::uint8_t SdlHost::readKey() {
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
  if (!windowOpen_) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  const std::uint64_t deadline = now() + static_cast<std::uint64_t>(std::max(ms, 0));
  // A pause is when the player looks: show what was drawn before it.
  if (ms >= static_cast<int>(PresentEveryMs)) {
    present(false);
    lastServiceMs_ = now();
  } else {
    presentIfDue();
  }
  for (std::uint64_t t = now(); t < deadline; t = now()) {
    waitForEvents(static_cast<int>(std::min<std::uint64_t>(deadline - t, IdleTickMs)));
    presentIfDue();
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
  int timeout = IdleTickMs;
  if (script_) {
    if (const auto left = script_->msUntilWaitEnds(now())) {
      timeout = static_cast<int>(std::min<std::uint64_t>(*left, static_cast<std::uint64_t>(timeout)));
    }
  }
  waitForEvents(timeout);
  lastServiceMs_ = now();
}

void SdlHost::waitForEvents(int timeoutMs) {
  SDL_Event event;
  if (timeoutMs <= 0) {
    pumpEvents();
    return;
  }
  if (SDL_WaitEventTimeout(&event, timeoutMs) != 0) {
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
  bool changed = force || !shownAny_;
  if (video_.mode() == VideoMode::Text) {
    const bool cursorOn = (t / CursorHalfPeriod) % 2 == 0;
    const bool blinkOn = (t / BlinkHalfPeriod) % 2 == 0;
    const std::array<int, 6> cursor = {console_.cursorColumn(),    console_.cursorRow(), console_.cursorShape().start,
                                       console_.cursorShape().end, cursorOn ? 1 : 0,     blinkOn ? 1 : 0};
    if (!shownText_ || !shownAny_ || cursor != shownCursor_ || console_.cells() != shownCells_) {
      renderTextScreen(console_, blinkOn, cursorOn, frame_.data());
      shownCursor_ = cursor;
      shownCells_ = console_.cells();
      changed = true;
    }
    shownText_ = true;
  } else {
    const std::uint8_t* page = video_.shownPage();
    if (shownText_ || !shownAny_ || std::memcmp(page, frame_.data(), ScreenPixels) != 0) {
      std::memcpy(frame_.data(), page, ScreenPixels);
      changed = true;
    }
    shownText_ = false;
  }
  shownAny_ = true;
  if (!changed) return;
  needsRedraw_ = false;

  std::array<std::uint32_t, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = 0xFF000000u | (std::uint32_t{Palette[i].r} << 16) | (std::uint32_t{Palette[i].g} << 8) | Palette[i].b;
  }
  for (int i = 0; i < ScreenPixels; ++i)
    argb_[static_cast<std::size_t>(i)] = colours[frame_[static_cast<std::size_t>(i)] & 15];
  SDL_UpdateTexture(texture_, nullptr, argb_.data(), ScreenWidth * 4);

  // The 640 x 350 picture fills a 4:3 area, as on a monitor of the time,
  // centred in the window with black bars around it.
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  SDL_Rect dest{0, 0, w, h};
  if (static_cast<long>(w) * 3 > static_cast<long>(h) * 4) {
    dest.w = h * 4 / 3;
    dest.x = (w - dest.w) / 2;
  } else {
    dest.h = w * 3 / 4;
    dest.y = (h - dest.h) / 2;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &dest);
  SDL_RenderPresent(renderer_);
}

std::unique_ptr<Host> createHost() {
  const char* name = std::getenv("KELVORS_HOST");
  const std::string host = name == nullptr ? "" : name;
  HostOptions options = hostOptionsFromEnvironment();
  if (host == "headless") return createHeadlessHost(options);
  if (!host.empty() && host != "sdl") {
    std::cerr << "Kelvors: KELVORS_HOST must be \"headless\" or \"sdl\", not \"" << host << "\"\n";
    std::exit(HostSetupExitCode);
  }
  return std::make_unique<SdlHost>(options, loadKeyScript(options));
}

}  // namespace kelvors
