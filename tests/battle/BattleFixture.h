// A battle without a screen: a Platform whose graphics, speaker and clock
// write what they are asked to do into one shared log, in the order asked,
// so that tests can compare whole sequences of drawing, sound and waiting.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/ArenaSetup.h"
#include "core/GameState.h"
#include "platform/NullServices.h"
#include "platform/Platform.h"
#include "tests/support/TestMachine.h"

namespace kelvors::test {

using Log = std::vector<std::string>;

inline const char* modeName(PutMode mode) {
  switch (mode) {
    case PutMode::Copy:
      return "copy";
    case PutMode::Xor:
      return "xor";
    case PutMode::Or:
      return "or";
    case PutMode::And:
      return "and";
    case PutMode::Not:
      return "not";
  }
  return "?";
}

// Records pictures (by their record number in the image set), bars and
// texts; everything else behaves as the null screen.
class RecordingGraphics final : public Graphics {
 public:
  RecordingGraphics(Log& log, const ImageSet& images) : log_(log), images_(images) {}

  void setActivePage(int page) override { null_.setActivePage(page); }
  void setVisualPage(int page) override { null_.setVisualPage(page); }
  int activePage() const override { return null_.activePage(); }
  int visualPage() const override { return null_.visualPage(); }
  void clearDevice() override { null_.clearDevice(); }
  void clearViewPort() override { null_.clearViewPort(); }
  void setViewPort(int l, int t, int r, int b, bool clip) override { null_.setViewPort(l, t, r, b, clip); }
  ViewPort viewPort() const override { return null_.viewPort(); }
  void setBkColor(int c) override { null_.setBkColor(c); }
  int bkColor() const override { return null_.bkColor(); }
  void setColor(int c) override { null_.setColor(c); }
  int color() const override { return null_.color(); }
  void setFillStyle(FillPattern p, int c) override { null_.setFillStyle(p, c); }
  FillSettings fillSettings() const override { return null_.fillSettings(); }
  void setLineStyle(LineStyle s, int t) override { null_.setLineStyle(s, t); }
  LineSettings lineSettings() const override { return null_.lineSettings(); }
  void putPixel(int, int, int) override {}
  int getPixel(int, int) const override { return 0; }
  void line(int, int, int, int) override {}
  void rectangle(int, int, int, int) override {}
  void bar(int l, int t, int r, int b) override {
    log_.push_back("bar " + std::to_string(l) + "," + std::to_string(t) + "-" + std::to_string(r) + "," +
                   std::to_string(b));
  }
  void bar3d(int, int, int, int, int, bool) override {}
  void setTextStyle(Font f, int d, int s) override { null_.setTextStyle(f, d, s); }
  void setTextJustify(HJustify h, VJustify v) override { null_.setTextJustify(h, v); }
  TextSettings textSettings() const override { return null_.textSettings(); }
  void outTextXY(int x, int y, std::string_view text) override {
    log_.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + std::string(text));
  }
  int textWidth(std::string_view t) const override { return null_.textWidth(t); }
  int textHeight(std::string_view t) const override { return null_.textHeight(t); }
  unsigned imageSize(int l, int t, int r, int b) const override { return null_.imageSize(l, t, r, b); }
  void getImage(int l, int t, int r, int b, std::uint8_t* buf) const override { null_.getImage(l, t, r, b, buf); }
  void putImage(int x, int y, std::span<const std::uint8_t> image, PutMode mode) override {
    log_.push_back("put " + std::to_string(recordOf(image.data())) + " " + std::to_string(x) + "," + std::to_string(y) +
                   " " + modeName(mode));
  }
  void setTextWindowRows(int, int) override {}
  void writeText(std::string_view) override {}

 private:
  int recordOf(const std::uint8_t* image) const {
    for (int i = 0; i < ImageCount; ++i) {
      if (images_.records[static_cast<std::size_t>(i)].data() == image) return i;
    }
    return -1;
  }

  Log& log_;
  const ImageSet& images_;
  NullGraphics null_;
};

class RecordingSpeaker final : public Speaker {
 public:
  explicit RecordingSpeaker(Log& log) : log_(log) {}
  void sound(int hz) override { log_.push_back("tone " + std::to_string(hz)); }
  void noSound() override { log_.push_back("silence"); }

 private:
  Log& log_;
};

class RecordingClock final : public Clock {
 public:
  explicit RecordingClock(Log& log) : log_(log) {}
  void delay(int ms) override {
    log_.push_back("delay " + std::to_string(ms));
    if (ms > 0) elapsedMs += ms;
  }
  TimeOfDay timeOfDay() const override { return {}; }
  long long elapsedMs = 0;

 private:
  Log& log_;
};

// The entries of `log` that start with the word `kind` ("put", "tone", ...).
inline Log entriesOf(const Log& log, std::string_view kind) {
  Log found;
  for (const auto& e : log) {
    if (e.rfind(kind, 0) == 0) found.push_back(e);
  }
  return found;
}

// Text of a picture record as the recording graphics writes it.
inline std::string put(int record, int x, int y, PutMode mode) {
  return "put " + std::to_string(record) + " " + std::to_string(x) + "," + std::to_string(y) + " " + modeName(mode);
}
inline std::string putAtCell(int record, int cx, int cy, PutMode mode) {
  return put(record, cx * CellWidth, cy * CellHeight, mode);
}
inline std::string cellBar(int cx, int cy) {
  return "bar " + std::to_string(cx * CellWidth) + "," + std::to_string(cy * CellHeight) + "-" +
         std::to_string(cx * CellWidth + 31) + "," + std::to_string(cy * CellHeight + 24);
}

// The status panel entry of a slot: its row cleared, then the text.
inline Log statusText(int slot, const std::string& text) {
  const int top = 50 * slot + 77;
  return {"bar 542," + std::to_string(top) + "-600," + std::to_string(top + 20),
          "text 570," + std::to_string(top + 10) + " " + text};
}

class BattleFixture : public ::testing::Test {
 protected:
  static constexpr std::uint32_t Seed = 20261215;

  BattleFixture() {
    state.rng.seed(Seed);
    resetArena(game);
  }

  // An alive robot standing on the arena, as set-up leaves it.
  Robot& standRobot(int slot, int x, int y, int aim = 0, std::int16_t armor = 0, std::int16_t energy = 500) {
    Robot& r = state.roster[static_cast<std::size_t>(slot)];
    r.inUse = 1;
    r.alive = 1;
    r.x = static_cast<std::uint8_t>(x);
    r.y = static_cast<std::uint8_t>(y);
    r.aim = static_cast<std::uint8_t>(aim);
    r.armor = armor;
    r.energy = energy;
    state.arena.at(x, y) = cell::Robot;
    ++state.arena.aliveCount;
    return r;
  }

  Robot& robot(int slot) { return state.roster[static_cast<std::size_t>(slot)]; }
  std::uint8_t cellAt(int x, int y) const { return state.arena.at(x, y); }

  // A generator in the same state as the game's, to replay its draws.
  Random replay() const { return Random(state.rng.state()); }

  // Log entries that start with the given word ("put", "tone", ...).
  Log entries(std::string_view kind) const { return entriesOf(log, kind); }

  GameState state;
  Log log;
  RecordingGraphics graphics{log, state.images};
  RecordingSpeaker speaker{log};
  RecordingClock clock{log};
  // No key; a read of none answers Esc.
  testing::TestMachine machine{{.emptyKey = key::Esc, .graphics = &graphics, .speaker = &speaker, .clock = &clock}};
  TextConsole& console = machine.console;
  NullVideo& video = machine.video;
  testing::ScriptedKeyboard& keyboard = machine.keyboard;
  Platform& io = machine.io;
  Game game{state, io};
};

}  // namespace kelvors::test
