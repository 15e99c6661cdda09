// The window host: the 640 x 350 screen in a resizable window at 4:3, the
// speaker through SDL audio, real keys (and a key script on top of them).
// The screen is presented when the program waits or polls the keyboard,
// never after single drawing calls; a program that polls an empty keyboard
// without doing anything else is put to sleep until the next event or a
// short tick, so menus cost almost no processor time.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DirectoryFileSystem.h"
#include "platform/FilePrinter.h"
#include "platform/Host.h"
#include "platform/HostPacing.h"
#include "platform/HostVideo.h"
#include "platform/KeyBuffer.h"
#include "platform/KeyScript.h"
#include "platform/ObservedGraphics.h"
#include "platform/PixelGraphics.h"
#include "platform/ScreenWatch.h"
#include "platform/SoundRecorder.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/WindowPresenter.h"

namespace kelvors {

class SdlHost;

class SdlKeyboard final : public Keyboard {
 public:
  explicit SdlKeyboard(SdlHost& host) : host_(host) {}
  bool keyPressed() override;
  std::uint8_t readKey() override;
  void flush() override;
  bool insertMode() const override;

 private:
  SdlHost& host_;
};

class SdlSpeaker final : public Speaker {
 public:
  explicit SdlSpeaker(SdlHost& host) : host_(host) {}
  void sound(int hz) override;
  void noSound() override;

 private:
  SdlHost& host_;
};

class SdlClock final : public Clock {
 public:
  explicit SdlClock(SdlHost& host) : host_(host) {}
  void delay(int ms) override;
  TimeOfDay timeOfDay() const override;

 private:
  SdlHost& host_;
};

class SdlHost final : public Host, private HostPacing::Waits {
 public:
  SdlHost(const HostOptions& options, std::optional<KeyScript> script);
  ~SdlHost() override;
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  Platform& platform() override { return platform_; }
  std::uint32_t seed() const override { return seed_; }
  [[noreturn]] void exitProgram(int code) override;

 private:
  friend class SdlKeyboard;
  friend class SdlSpeaker;
  friend class SdlClock;

  bool keyPressed();
  std::uint8_t readKey();
  void delay(int ms);
  void setTone(int hz);
  // Microseconds of monotonicUs `t` since the host started.
  std::int64_t sinceStartUs(std::uint64_t t) const;

  bool openWindow(const HostOptions& options);
  std::uint64_t now() const;
  void lookAtKeyboard();
  void snapshot(const std::string& name);
  void handleEvent(const SDL_Event& event);
  void handleKeyDown(const SDL_KeyboardEvent& key);
  void handleText(const char* utf8);
  void toggleFullScreen();
  void pumpEvents();
  void waitForEvents(int timeoutMs);
  void idleWait() override;
  // Milliseconds until the window must wake by itself (a blink phase of the
  // text screen, the end of a key script's wait); -1 for never.
  int nextWakeMs() const;
  static int soonest(int a, int b);  // of two such timeouts
  void presentIfDue() override;
  void present(bool force);
  // The screen as it should look now, or nullptr when it cannot have
  // changed since the last look (and `force` is false).
  const std::uint8_t* screenToShow(bool force);
  void waitUntilUs(std::uint64_t dueUs) override;

  // The window comes first: whether it opened decides the adapter check.
  WindowPresenter presenter_;
  bool windowOpen_;

  TextConsole console_;
  PixelGraphics pixels_;
  ObservedGraphics graphics_{pixels_};
  HostVideo video_{console_, pixels_, windowOpen_};
  SdlKeyboard keyboard_{*this};
  SdlSpeaker speaker_{*this};
  SdlClock clock_{*this};
  DirectoryFileSystem files_;
  FilePrinter printer_;
  StdOutput out_;
  Platform platform_;

  std::optional<KeyScript> script_;
  KeyBuffer buffer_;
  std::filesystem::path dumpFolder_;
  std::uint32_t seed_;
  std::uint64_t startMs_;
  HostPacing pacing_;
  // What the program's waits slept beyond their time, to be made up.
  std::uint64_t oversleptUs_ = 0;

  std::unique_ptr<SdlAudio> audio_;
  std::unique_ptr<SoundRecorder> recorder_;
  bool suppressText_ = false;
  bool needsRedraw_ = true;

  // What the window was last given.
  ScreenWatch watch_;
  std::uint64_t lastServiceMs_ = 0;
};

}  // namespace kelvors
