// The host without a window: a real text console and graphics pages that
// nobody looks at except the snapshots, a speaker nobody hears except a
// recording of it, and a virtual clock that never waits but counts the time
// drawing took on the adapter. Tests and scripted runs of the game use it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/DirectoryFileSystem.h"
#include "platform/FilePrinter.h"
#include "platform/Host.h"
#include "platform/HostVideo.h"
#include "platform/KeyBuffer.h"
#include "platform/KeyScript.h"
#include "platform/NullServices.h"
#include "platform/PixelGraphics.h"
#include "platform/SoundRecorder.h"

namespace kelvors {

class HeadlessHost;

class HeadlessKeyboard final : public Keyboard {
 public:
  explicit HeadlessKeyboard(HeadlessHost& host) : host_(host) {}
  bool keyPressed() override;
  std::uint8_t readKey() override;
  void flush() override { buffer_.clear(); }
  bool insertMode() const override { return buffer_.insertMode(); }

 private:
  friend class HeadlessHost;
  HeadlessHost& host_;
  KeyBuffer buffer_;
};

// Remembers the tone that would be sounding, and records it on the virtual
// clock when a recording was asked for.
class HeadlessSpeaker final : public Speaker {
 public:
  explicit HeadlessSpeaker(HeadlessHost& host) : host_(host) {}
  void sound(int hz) override;
  void noSound() override { sound(0); }
  int tone() const { return tone_; }

 private:
  HeadlessHost& host_;
  int tone_ = 0;
};

// The virtual clock as the game sees it: a delay first pays for what was
// drawn before it.
class HeadlessClock final : public Clock {
 public:
  explicit HeadlessClock(HeadlessHost& host) : host_(host) {}
  void delay(int ms) override;
  TimeOfDay timeOfDay() const override;

 private:
  HeadlessHost& host_;
};

class HeadlessHost final : public Host {
 public:
  HeadlessHost(const HostOptions& options, std::optional<KeyScript> script);

  Platform& platform() override { return platform_; }
  std::uint32_t seed() const override { return seed_; }
  [[noreturn]] void exitProgram(int code) override;

  TextConsole& console() { return console_; }
  PixelGraphics& graphics() { return graphics_; }
  HostVideo& video() { return video_; }
  VirtualClock& clock() { return clock_; }
  const HeadlessSpeaker& speaker() const { return speaker_; }

  // Writes the screen as it is now into the dump folder.
  void snapshot(const std::string& name);

 private:
  friend class HeadlessKeyboard;
  friend class HeadlessClock;
  friend class HeadlessSpeaker;
  // The virtual clock pays for the drawing done since the last payment.
  void payForDrawing();
  // What every look at the keyboard does: feed the script, and end the
  // program once it is used up and nothing is left to read.
  void lookAtKeyboard();
  // The virtual clock's time since start, for the recording.
  std::int64_t nowUs() const;

  TextConsole console_;
  PixelGraphics graphics_;
  HostVideo video_;
  HeadlessKeyboard keyboard_;
  HeadlessSpeaker speaker_;
  VirtualClock clock_;
  HeadlessClock gameClock_;
  VideoTiming videoTiming_;
  DirectoryFileSystem files_;
  FilePrinter printer_;
  StdOutput out_;
  Platform platform_;
  KeyScript script_;
  std::filesystem::path dumpFolder_;
  std::uint32_t seed_;
  std::unique_ptr<SoundRecorder> recorder_;
};

}  // namespace kelvors
