// The browser host: the 640 x 350 screen on the page's canvas, the page's
// key events, the speaker through Web Audio, and the game's folder kept in
// the browser's IndexedDB. The game's blocking waits give the page back to
// the browser (Asyncify): a wait for a key sleeps until a key event, a short
// pause hops through a message port instead of a clamped timer, and drawing
// is paid for at the pace of the adapter, as in the window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/DirectoryFileSystem.h"
#include "platform/FilePrinter.h"
#include "platform/Host.h"
#include "platform/HostPacing.h"
#include "platform/HostVideo.h"
#include "platform/KeyBuffer.h"
#include "platform/ObservedGraphics.h"
#include "platform/PixelGraphics.h"
#include "platform/ScreenWatch.h"
#include "platform/web/WebSound.h"

namespace kelvors {

class WebHost;

// The game's folder in the browser. Every finished write reaches the
// browser's storage before it returns, so a saved robot survives a reload.
// The picture file comes with the page and is found beside the folder
// unless the folder holds one of its own.
class WebFileSystem final : public FileSystem {
 public:
  WebFileSystem(std::filesystem::path folder, std::filesystem::path data) : own_(std::move(folder)), data_(data) {}
  std::optional<std::string> resolve(std::string_view name) const override;
  bool readable(std::string_view name) const override;
  std::optional<std::string> readAll(std::string_view name) const override;
  bool writeAtomic(std::string_view name, std::string_view content) override;
  std::vector<std::string> list(std::string_view pattern) const override { return own_.list(pattern); }

 private:
  bool fromData(std::string_view name) const;
  DirectoryFileSystem own_;
  DirectoryFileSystem data_;
};

class WebKeyboard final : public Keyboard {
 public:
  explicit WebKeyboard(WebHost& host) : host_(host) {}
  bool keyPressed() override;
  std::uint8_t readKey() override;
  void flush() override;
  bool insertMode() const override;

 private:
  WebHost& host_;
};

class WebClock final : public Clock {
 public:
  explicit WebClock(WebHost& host) : host_(host) {}
  void delay(int ms) override;
  TimeOfDay timeOfDay() const override;

 private:
  WebHost& host_;
};

// The printer's file: written at once like the window's, kept in the
// browser's storage at the next pause of the game.
class WebPrinter final : public Printer {
 public:
  explicit WebPrinter(std::filesystem::path path) : file_(std::move(path)) {}
  bool ready() const override { return file_.ready(); }
  bool write(std::string_view text) override;
  // True once since the last write.
  bool takeWritten();

 private:
  FilePrinter file_;
  bool written_ = false;
};

class WebHost final : public Host, private HostPacing::Waits {
 public:
  // The game's folder (kept in IndexedDB) and the read-only folder of what
  // came with the page (the picture file, the sample robots).
  WebHost(const std::filesystem::path& folder, const std::filesystem::path& data);

  Platform& platform() override { return platform_; }
  std::uint32_t seed() const override { return seed_; }
  [[noreturn]] void exitProgram(int code) override;

  // For the page's scripts.
  VideoMode mode() const { return video_.mode(); }
  // The text screen as 25 lines of 80 characters, in UTF-8; empty in
  // graphics mode.
  std::string screenText() const;
  SampleSource& sound() { return sound_; }

 private:
  friend class WebKeyboard;
  friend class WebClock;

  bool keyPressed();
  std::uint8_t readKey();
  void flushKeys();
  void delay(int ms);

  // Moves the page's key events into the type-ahead buffer.
  void takeEvents();
  void takeKey(std::string_view code, std::string_view key, int modifiers);
  void waitUntilUs(std::uint64_t dueUs) override;
  // Gives the page to the browser for `ms` (-1: until an event); a key
  // event ends the wait early when `wakeOnKey`.
  void yieldFor(int ms, bool wakeOnKey);
  void idleWait() override;
  int nextWakeMs() const;
  void presentIfDue() override;
  void present(bool force);
  void persistPrinter();

  TextConsole console_;
  PixelGraphics pixels_;
  ObservedGraphics graphics_{pixels_};
  HostVideo video_{console_, pixels_, true};
  WebKeyboard keyboard_{*this};
  ModelledSpeaker sound_;
  // A tone change pays for the drawing before it, as in the window.
  WebSpeaker speaker_{sound_, [this] {
                        pacing_.noteActivity();
                        pacing_.payForDrawing(false);
                      }};
  WebClock clock_{*this};
  WebFileSystem files_;
  WebPrinter printer_;
  StdOutput out_;
  Platform platform_;

  KeyBuffer buffer_;
  std::uint32_t seed_;
  std::uint64_t startMs_;
  HostPacing pacing_{*this, pixels_, graphics_, console_};

  // What the canvas shows.
  std::vector<std::uint8_t> shown_;  // colour indices on the canvas
  std::vector<std::uint32_t> rgba_;  // the canvas's pixels, in the page's byte order
  bool shownAny_ = false;
  ScreenWatch watch_;  // the screen last put on the canvas
  std::uint64_t lastPresentMs_ = 0;
};

}  // namespace kelvors
