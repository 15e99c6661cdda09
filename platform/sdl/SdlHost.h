// The window host: the 640 x 350 screen in a resizable window at 4:3, the
// speaker through SDL audio, real keys (and a key script on top of them).
// The screen is presented when the program waits or polls the keyboard,
// never after single drawing calls; a program that polls an empty keyboard
// without doing anything else is put to sleep until the next event or a
// short tick, so menus cost almost no processor time.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DirectoryFileSystem.h"
#include "platform/FilePrinter.h"
#include "platform/Host.h"
#include "platform/HostVideo.h"
#include "platform/KeyBuffer.h"
#include "platform/KeyScript.h"
#include "platform/PixelGraphics.h"
#include "platform/sdl/ObservedGraphics.h"
#include "platform/sdl/SdlAudio.h"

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

class SdlHost final : public Host {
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

  bool openWindow();
  void closeWindow();
  std::uint64_t now() const;
  void lookAtKeyboard();
  void snapshot(const std::string& name);
  bool consoleChangedSincePoll();
  void handleEvent(const SDL_Event& event);
  void handleKeyDown(const SDL_KeyboardEvent& key);
  void handleText(const char* utf8);
  void toggleFullScreen();
  void pumpEvents();
  void waitForEvents(int timeoutMs);
  void idleWait();
  void presentIfDue();
  void present(bool force);

  // The window comes first: whether it opened decides the adapter check.
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool windowOpen_ = openWindow();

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

  std::unique_ptr<SdlAudio> audio_;
  bool suppressText_ = false;
  bool needsRedraw_ = true;

  // What the window shows, and what the program did since it last polled.
  std::vector<std::uint8_t> frame_;
  std::vector<std::uint32_t> argb_;
  bool shownText_ = false;
  bool shownAny_ = false;
  std::array<Cell, TextConsole::Cols * TextConsole::Rows> shownCells_{};
  std::array<int, 6> shownCursor_{};
  std::array<Cell, TextConsole::Cols * TextConsole::Rows> polledCells_{};
  std::array<int, 4> polledCursor_{};
  std::uint64_t activity_ = 0;
  std::uint64_t polledActivity_ = 0;
  std::uint64_t lastPresentMs_ = 0;
  std::uint64_t lastServiceMs_ = 0;
};

}  // namespace kelvors
