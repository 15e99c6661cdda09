#include "platform/sdl/SdlHost.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "platform/BreakKey.h"
#include "platform/Fonts.h"
#include "platform/KeyMap.h"
#include "platform/Snapshot.h"
#include "platform/SystemClock.h"
#include "platform/TextRenderer.h"

namespace kelvors {

namespace {

// A busy program still gets its screen shown this often.
constexpr std::uint64_t PresentEveryMs = 20;
// How long a poll sleeps when there is no window to wait on.
constexpr int IdleTickMs = 20;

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
  host_.pacing_.noteActivity();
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
      pacing_(*this, pixels_, graphics_, console_, options.videoBytesPerSecond) {
  // A save the last game could not finish leaves its temporary file.
  files_.removeStaleTemporaries();
  recorder_ = openSoundRecording(options);
  if (!windowOpen_) holdTermination();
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
  presenter_.close();
  SDL_Quit();
}

bool SdlHost::openWindow(const HostOptions& options) {
  // Before SDL starts: SDL turns the interrupt into a quit unless it is
  // ignored already, and leaves SIGTERM to its own handler, which ends the
  // game as a closed window at its next look at the events.
  switchOffBreakKey();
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
  if (!presenter_.open(options)) {
    SDL_Quit();
    return false;
  }
  SDL_StartTextInput();
  return true;
}

void SdlHost::exitProgram(int code) {
  std::fflush(stdout);
  if (recorder_) recorder_->finish(sinceStartUs(monotonicUs()));
  audio_.reset();
  presenter_.close();
  SDL_Quit();
  std::exit(code);
}

std::uint64_t SdlHost::now() const { return monotonicMs() - startMs_; }

std::int64_t SdlHost::sinceStartUs(std::uint64_t t) const {
  return static_cast<std::int64_t>(t) - static_cast<std::int64_t>(startMs_ * 1000);
}

void SdlHost::setTone(int hz) {
  pacing_.noteActivity();
  // The drawing before the change takes its time first, as on the adapter.
  pacing_.payForDrawing(false);
  const std::uint64_t t = monotonicUs();
  if (audio_) audio_->setTone(static_cast<std::int64_t>(t), hz);
  if (recorder_) recorder_->setTone(sinceStartUs(t), hz);
}

void SdlHost::snapshot(const std::string& name) {
  const std::string error = writeSnapshot(dumpFolder_, name, video_.mode(), console_, video_.shownPage());
  if (!error.empty()) std::cerr << "Kelvors: snapshot " << name << ": " << error << '\n';
}

void SdlHost::lookAtKeyboard() {
  if (terminationRequested()) exitProgram(0);
  if (!script_) return;
  script_->feed(now(), buffer_, [this](const std::string& name) { snapshot(name); });
  if (buffer_.empty() && script_->usedUp()) {
    snapshot("end");
    exitProgram(ScriptEndExitCode);
  }
}

bool SdlHost::keyPressed() {
  lookAtKeyboard();
  if (!windowOpen_) {
    if (buffer_.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(IdleTickMs));
    return !buffer_.empty();
  }
  pacing_.keyboardLooked(!buffer_.empty());
  return !buffer_.empty();
}

std::uint8_t SdlHost::readKey() {
  pacing_.payForDrawing(false);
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
  pacing_.payForDrawing(false);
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
  return soonest(next, ScreenWatch::msUntilBlink(t, console_, video_.mode()));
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
  presenter_.toggleFullScreen();
  needsRedraw_ = true;
}

void SdlHost::present(bool force) {
  if (!windowOpen_) return;
  force = force || !presenter_.shownYet();
  if (presenter_.present(screenToShow(force), force)) needsRedraw_ = false;
}

const std::uint8_t* SdlHost::screenToShow(bool force) {
  return watch_.screenToShow(now(), force, console_, video_, graphics_.calls());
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
