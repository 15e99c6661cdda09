#include "platform/web/WebHost.h"

#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/CodePage437.h"
#include "platform/Fonts.h"
#include "platform/InstallFolders.h"
#include "platform/KeyMap.h"
#include "platform/KeyScript.h"
#include "platform/Palette.h"
#include "platform/SystemClock.h"
#include "platform/TextRenderer.h"

// The page's side (platform/web/page.js) is reached through Module.kelvorsPage.

// One key event of the page: its KeyboardEvent.code and .key, and the
// modifiers as bits (1 Shift, 2 Ctrl, 4 Alt); -1 when none is waiting.
EM_JS(int, kelvorsTakeEvent, (char* code, int codeSize, char* key, int keySize), {
  const e = Module.kelvorsPage.takeEvent();
  if (!e) return -1;
  stringToUTF8(e.code, code, codeSize);
  stringToUTF8(e.key, key, keySize);
  return e.mods;
});

// Gives the page to the browser: ms > 0 through a timer, 0 for one turn of
// its event loop without a timer's clamp, -1 until an event. A key event
// ends the wait early when wakeOnKey is set.
EM_ASYNC_JS(void, kelvorsWait, (int ms, int wakeOnKey), { await Module.kelvorsPage.wait(ms, wakeOnKey); });

// Writes the game's folder through to IndexedDB and waits until it is
// there; 0 when the browser refused it (its storage full, or denied).
EM_ASYNC_JS(int, kelvorsPersist, (), { return (await Module.kelvorsPage.persist()) ? 1 : 0; });

// 640 x 350 RGBA pixels onto the canvas.
EM_JS(void, kelvorsShow, (const void* pixels),
      { Module.kelvorsPage.show(HEAPU8.subarray(pixels, pixels + 640 * 350 * 4)); });

EM_JS(void, kelvorsExited, (int code), { Module.kelvorsPage.exited(code); });

// The program's end in the page: it stays where it is for ever, so that no
// unwinding of the runtime (an ExitStatus thrown) reaches the page.
// The formatter would part the JavaScript's arrow.
// clang-format off
EM_ASYNC_JS(void, kelvorsHalt, (), { await new Promise(() => {}); });
// clang-format on

namespace kelvors {

namespace {

constexpr int ScreenPixels = Graphics::Width * Graphics::Height;
// A busy program still gets its screen shown, and the page its events,
// this often.
constexpr std::uint64_t PresentEveryMs = 20;
// Shorter waits than this hop through the page's message port: a timer
// would be clamped to 4 ms or more.
constexpr std::uint64_t TimerFromUs = 5000;

constexpr std::uint32_t rgbaWord(const Rgb& c) {
  return 0xFF000000u | (std::uint32_t{c.b} << 16) | (std::uint32_t{c.g} << 8) | c.r;
}

constexpr std::array<std::uint32_t, 16> paletteWords() {
  std::array<std::uint32_t, 16> words{};
  for (std::size_t i = 0; i < 16; ++i) words[i] = rgbaWord(Palette[i]);
  return words;
}
constexpr std::array<std::uint32_t, 16> PaletteWords = paletteWords();

const std::string_view PictureFile = "KELVORS.IMG";

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

KeyPress::Id keyId(std::string_view code, std::string_view key, char& ch) {
  using Id = KeyPress::Id;
  if (key.size() == 1 && std::isalpha(static_cast<unsigned char>(key[0]))) {
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(key[0])));
    return Id::Letter;
  }
  // Alt changes what some layouts type; the key's place still names it.
  if (code.size() == 4 && code.substr(0, 3) == "Key") {
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(code[3])));
    return Id::Letter;
  }
  if (code.size() == 6 && code.substr(0, 5) == "Digit") {
    ch = code[5];
    return Id::Digit;
  }
  if (key.size() >= 2 && key.size() <= 3 && key[0] == 'F' && std::isdigit(static_cast<unsigned char>(key[1]))) {
    const int n = std::atoi(std::string(key.substr(1)).c_str());
    if (n >= 1 && n <= 12) return static_cast<Id>(static_cast<int>(Id::F1) + n - 1);
  }
  struct Named {
    std::string_view name;
    Id id;
  };
  // The keypad's keys name themselves as cursor keys while Num Lock is off.
  static constexpr std::array<Named, 15> named = {{
      {"Enter", Id::Enter},
      {"Escape", Id::Esc},
      {"Tab", Id::Tab},
      {"Backspace", Id::Backspace},
      {"ArrowUp", Id::Up},
      {"ArrowDown", Id::Down},
      {"ArrowLeft", Id::Left},
      {"ArrowRight", Id::Right},
      {"Home", Id::Home},
      {"End", Id::End},
      {"PageUp", Id::PgUp},
      {"PageDown", Id::PgDn},
      {"Insert", Id::Ins},
      {"Delete", Id::Del},
      {"Pause", Id::Pause},
  }};
  for (const Named& n : named) {
    if (n.name == key) return n.id;
  }
  return Id::Other;
}

}  // namespace

// ---- the folder ----

bool WebFileSystem::fromData(std::string_view name) const {
  return sameName(name, PictureFile) && !own_.resolve(name) && data_.resolve(name);
}

std::optional<std::string> WebFileSystem::resolve(std::string_view name) const {
  return fromData(name) ? data_.resolve(name) : own_.resolve(name);
}

bool WebFileSystem::readable(std::string_view name) const {
  return fromData(name) ? data_.readable(name) : own_.readable(name);
}

std::optional<std::string> WebFileSystem::readAll(std::string_view name) const {
  return fromData(name) ? data_.readAll(name) : own_.readAll(name);
}

bool WebFileSystem::writeAtomic(std::string_view name, std::string_view content) {
  // What stood there before, to put back when the browser will not store
  // the new file: the folder holds only what is stored.
  const std::optional<std::string> before = own_.resolve(name);
  const std::optional<std::string> oldBytes = before ? own_.readAll(*before) : std::nullopt;
  if (!own_.writeAtomic(name, content)) return false;
  if (kelvorsPersist() != 0) return true;
  if (oldBytes) {
    own_.writeAtomic(*before, *oldBytes);
  } else if (const std::optional<std::string> made = own_.resolve(name)) {
    std::error_code ec;
    std::filesystem::remove(own_.folder() / *made, ec);
  }
  return false;
}

bool WebPrinter::write(std::string_view text) {
  written_ = true;
  return file_.write(text);
}

bool WebPrinter::takeWritten() { return std::exchange(written_, false); }

// ---- the services ----

bool WebKeyboard::keyPressed() { return host_.keyPressed(); }
std::uint8_t WebKeyboard::readKey() { return host_.readKey(); }
void WebKeyboard::flush() { host_.flushKeys(); }
bool WebKeyboard::insertMode() const { return host_.buffer_.insertMode(); }

void WebClock::delay(int ms) { host_.delay(ms); }
TimeOfDay WebClock::timeOfDay() const {
  // A program that reads the clock is busy (the battle's clock), not idle.
  host_.pacing_.noteActivity();
  return systemTimeOfDay();
}

// ---- the host ----

WebHost::WebHost(const std::filesystem::path& folder, const std::filesystem::path& data)
    : files_(folder, data),
      printer_(folder / "KELVORS.PRN"),
      platform_{console_, graphics_, video_, keyboard_, speaker_, clock_, files_, printer_, out_},
      seed_(seedFromClock()),
      startMs_(monotonicMs()),
      shown_(ScreenPixels, 0),
      rgba_(ScreenPixels, PaletteWords[0]) {
  console_.setBell([this] { sound_.bell(monotonicUs()); });
}

void WebHost::exitProgram(int code) {
  std::fflush(stdout);
  if (printer_.takeWritten()) kelvorsPersist();
  sound_.toneChanged(monotonicUs(), 0);
  kelvorsExited(code);
  kelvorsHalt();
  // Not reached: the halt never ends.
  std::abort();
}

std::string WebHost::screenText() const {
  if (video_.mode() != VideoMode::Text) return {};
  std::string text;
  for (int row = 1; row <= TextConsole::Rows; ++row) {
    if (row > 1) text += '\n';
    for (int col = 1; col <= TextConsole::Cols; ++col) {
      appendUtf8(text, cp437ToUnicode[console_.cell(col, row).ch]);
    }
  }
  return text;
}

void WebHost::takeEvents() {
  char code[32];
  char key[32];
  for (int mods = kelvorsTakeEvent(code, sizeof code, key, sizeof key); mods >= 0;
       mods = kelvorsTakeEvent(code, sizeof code, key, sizeof key)) {
    takeKey(code, key, mods);
  }
}

void WebHost::takeKey(std::string_view code, std::string_view key, int modifiers) {
  KeyPress press;
  press.id = keyId(code, key, press.ch);
  press.shift = (modifiers & 1) != 0;
  press.ctrl = (modifiers & 2) != 0;
  press.alt = (modifiers & 4) != 0;
  const MappedKey mapped = mapKeyPress(press);
  switch (mapped.kind) {
    case MappedKey::Kind::Code:
      buffer_.pushChar(mapped.code);
      return;
    case MappedKey::Kind::Extended:
      buffer_.pushExtended(mapped.code);
      return;
    case MappedKey::Kind::Nothing:
      return;
    case MappedKey::Kind::Text:
      break;
  }
  // A key that types: the character the page says it typed.
  if (press.ctrl || press.alt) return;
  const std::optional<std::u32string> chars = decodeUtf8(key);
  if (!chars || chars->size() != 1) return;
  const char32_t c = chars->front();
  const std::uint8_t cp = unicodeToCp437(c);
  if (cp >= 32 || (cp != 0 && c >= 0x80)) buffer_.pushChar(cp);
}

void WebHost::flushKeys() {
  // Keys typed before the flush but still with the page are dropped too.
  takeEvents();
  buffer_.clear();
}

bool WebHost::keyPressed() {
  takeEvents();
  const bool keysWaiting = !buffer_.empty();
  pacing_.keyboardLooked(keysWaiting);
  // A program that only waited slept until a key or the next blink.
  if (!keysWaiting) takeEvents();
  return !buffer_.empty();
}

std::uint8_t WebHost::readKey() {
  pacing_.payForDrawing(false);
  for (;;) {
    takeEvents();
    if (!buffer_.empty()) {
      presentIfDue();
      return buffer_.pop();
    }
    idleWait();
  }
}

void WebHost::delay(int ms) {
  pacing_.noteActivity();
  pacing_.payForDrawing(false);
  // A pause is when the player looks: show what was drawn before it.
  if (ms >= static_cast<int>(PresentEveryMs)) {
    present(false);
  } else {
    presentIfDue();
  }
  if (printer_.takeWritten()) kelvorsPersist();
  waitUntilUs(monotonicUs() + static_cast<std::uint64_t>(std::max(ms, 0)) * 1000);
}

void WebHost::waitUntilUs(std::uint64_t dueUs) {
  for (std::uint64_t t = monotonicUs(); t < dueUs; t = monotonicUs()) {
    const std::uint64_t left = dueUs - t;
    if (left >= TimerFromUs) {
      // The timer may be late by a millisecond or two; the rest is made up
      // through the message port.
      int ms = static_cast<int>((left - 2000) / 1000);
      const int wake = nextWakeMs();
      if (wake >= 0) ms = std::min(ms, std::max(wake, 1));
      yieldFor(ms, false);
    } else {
      yieldFor(0, false);
    }
    presentIfDue();
  }
}

void WebHost::yieldFor(int ms, bool wakeOnKey) { kelvorsWait(ms, wakeOnKey ? 1 : 0); }

void WebHost::idleWait() {
  present(false);
  if (printer_.takeWritten()) kelvorsPersist();
  // Asleep until a key or the next blink of the text screen.
  yieldFor(nextWakeMs(), true);
  present(false);
}

int WebHost::nextWakeMs() const { return ScreenWatch::msUntilBlink(monotonicMs() - startMs_, console_, video_.mode()); }

void WebHost::presentIfDue() {
  const std::uint64_t t = monotonicMs() - startMs_;
  if (t - lastPresentMs_ < PresentEveryMs) return;
  present(false);
  // A program that draws without waiting still lets the browser paint and
  // deliver its events.
  yieldFor(0, false);
}

void WebHost::present(bool force) {
  const std::uint64_t t = monotonicMs() - startMs_;
  lastPresentMs_ = t;
  force = force || !shownAny_;
  const std::uint8_t* screen = watch_.screenToShow(t, force, console_, video_, graphics_.calls());
  if (screen == nullptr) return;
  if (!force && std::memcmp(screen, shown_.data(), ScreenPixels) == 0) return;
  for (int i = 0; i < ScreenPixels; ++i) {
    if (force || shown_[static_cast<std::size_t>(i)] != screen[i]) {
      shown_[static_cast<std::size_t>(i)] = screen[i];
      rgba_[static_cast<std::size_t>(i)] = PaletteWords[screen[i] & 15];
    }
  }
  shownAny_ = true;
  kelvorsShow(rgba_.data());
}

namespace {
// The one host of the program, for the page's questions.
WebHost* theHost = nullptr;
}  // namespace

std::unique_ptr<Host> createHost() {
  // The page mounted the game's folder and loaded it from IndexedDB before
  // the program started; the sample robots are offered on every start, and
  // a player's robot of the same name stays as it is.
  const std::filesystem::path folder = "/kelvors";
  const std::filesystem::path data = "/data";
  if (!offerSampleRobots(data / "robots", folder).empty()) kelvorsPersist();
  auto host = std::make_unique<WebHost>(folder, data);
  theHost = host.get();
  return host;
}

}  // namespace kelvors

// What the page asks the program.
extern "C" {

EMSCRIPTEN_KEEPALIVE int kelvors_mode() {
  return kelvors::theHost != nullptr && kelvors::theHost->mode() == kelvors::VideoMode::Graphics ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* kelvors_screen_text() {
  static std::string text;
  text = kelvors::theHost != nullptr ? kelvors::theHost->screenText() : std::string();
  return text.c_str();
}

// The page's audio callback: `count` samples at `rate` into a buffer the
// program keeps, whose address it returns.
EMSCRIPTEN_KEEPALIVE float* kelvors_render_audio(int count, int rate) {
  static std::vector<float> samples;
  samples.resize(static_cast<std::size_t>(std::max(count, 0)));
  if (kelvors::theHost != nullptr) {
    kelvors::theHost->sound().render(samples.data(), count, rate);
  } else {
    std::fill(samples.begin(), samples.end(), 0.0f);
  }
  return samples.data();
}
}
