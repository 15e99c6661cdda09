// Services that do nothing, for running battles without a screen, a
// speaker or a keyboard: the robot simulator and fast tests. Settings are
// remembered so that code reading them back behaves as with a real screen.
#pragma once

#include <cstdint>
#include <string_view>

#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace kelvors {

// Hands back the settings it is given but has no pixels: drawing calls do nothing and getPixel
// gives 0. Values are stored as passed, without the range checks PixelGraphics makes, so an
// impossible viewport or page number reads back unchanged.
class NullGraphics final : public Graphics {
 public:
  NullGraphics() : Graphics(false) {}
  void setActivePage(int page) override { active_ = page; }
  void setVisualPage(int page) override { visual_ = page; }
  int activePage() const override { return active_; }
  int visualPage() const override { return visual_; }
  // Also puts the viewport back to its default, as PixelGraphics does; clearViewPort leaves it
  // alone.
  void clearDevice() override { view_ = ViewPort{}; }
  void clearViewPort() override {}
  void setViewPort(int l, int t, int r, int b, bool clip) override { view_ = ViewPort{l, t, r, b, clip}; }
  ViewPort viewPort() const override { return view_; }
  void setBkColor(int c) override { bk_ = c; }
  int bkColor() const override { return bk_; }
  void setColor(int c) override { colour_ = c; }
  int color() const override { return colour_; }
  void setFillStyle(FillPattern p, int c) override { fill_ = FillSettings{p, c}; }
  FillSettings fillSettings() const override { return fill_; }
  void setLineStyle(LineStyle s, int t) override { line_ = LineSettings{s, t}; }
  LineSettings lineSettings() const override { return line_; }
  void putPixel(int, int, int) override {}
  int getPixel(int, int) const override { return 0; }
  void line(int, int, int, int) override {}
  void rectangle(int, int, int, int) override {}
  void bar(int, int, int, int) override {}
  void bar3d(int, int, int, int, int, bool) override {}
  void setTextStyle(Font f, int d, int s) override {
    text_.font = f;
    text_.direction = d;
    text_.size = s;
  }
  void setTextJustify(HJustify h, VJustify v) override {
    text_.horiz = h;
    text_.vert = v;
  }
  TextSettings textSettings() const override { return text_; }
  void outTextXY(int, int, std::string_view) override {}
  // Measures every font as cells of 8 by 8 times the size, so "AB" at size 2 is 32 wide, where
  // PixelGraphics adds up the glyph widths of a stroked font.
  int textWidth(std::string_view t) const override { return static_cast<int>(t.size()) * 8 * text_.size; }
  int textHeight(std::string_view) const override { return 8 * text_.size; }
  // Four planes of whole bytes a row, plus 6. From (0, 0) to (9, 4) a row takes 2 bytes a plane,
  // giving 6 + 2 * 4 * 5 = 46. The corners must come in order, left before right and top before
  // bottom.
  unsigned imageSize(int l, int t, int r, int b) const override {
    const int w = (r - l + 1 + 7) / 8;
    return 6u + static_cast<unsigned>(w * 4 * (b - t + 1));
  }
  // Yields an all-black picture with a filled-in size header, so code that reads the size back
  // still works. `buf` must hold imageSize bytes. The header stores width and height less one, low
  // byte first: a width of 300 is stored as 43 and 1.
  void getImage(int l, int t, int r, int b, std::uint8_t* buf) const override {
    const unsigned n = imageSize(l, t, r, b);
    // Zeroing comes first because it covers the header bytes too.
    for (unsigned i = 0; i < n; ++i) buf[i] = 0;
    buf[0] = static_cast<std::uint8_t>(r - l);
    buf[1] = static_cast<std::uint8_t>((r - l) >> 8);
    buf[2] = static_cast<std::uint8_t>(b - t);
    buf[3] = static_cast<std::uint8_t>((b - t) >> 8);
  }
  void putImage(int, int, std::span<const std::uint8_t>, PutMode) override {}
  void setTextWindowRows(int, int) override {}
  void writeText(std::string_view) override {}

 private:
  int active_ = 0, visual_ = 0, bk_ = 0, colour_ = 15;
  ViewPort view_{};
  FillSettings fill_{};
  LineSettings line_{};
  TextSettings text_{};
};

class NullSpeaker final : public Speaker {
 public:
  NullSpeaker() : Speaker(false) {}
  void sound(int) override {}
  void noSound() override {}
};

// A clock that never waits: every delay advances it at once.
class VirtualClock final : public Clock {
 public:
  void delay(int ms) override {
    // A negative delay would become a huge step once cast to unsigned, so only positive ones
    // count.
    if (ms > 0) elapsedMs_ += static_cast<std::uint64_t>(ms);
  }
  TimeOfDay timeOfDay() const override {
    // Hundredths of a second, wrapped at midnight. Starting from noon, 61230 ms of delays give
    // 4326123, which splits into 12:01:01.23.
    const std::uint64_t cs = (startMs_ + elapsedMs_) / 10 % (24ull * 360000ull);
    return TimeOfDay{static_cast<int>(cs / 360000), static_cast<int>(cs / 6000 % 60), static_cast<int>(cs / 100 % 60),
                     static_cast<int>(cs % 100)};
  }
  std::uint64_t elapsedMs() const { return elapsedMs_; }
  void setStart(std::uint64_t msSinceMidnight) { startMs_ = msSinceMidnight; }

 private:
  // Noon. Time moves on only through delay, so runs with the same start and the same delays read
  // the same times.
  std::uint64_t startMs_ = 12ull * 3600ull * 1000ull;
  std::uint64_t elapsedMs_ = 0;
};

// A screen whose mode switches are only remembered.
class NullVideo final : public Video {
 public:
  explicit NullVideo(VideoMode initial = VideoMode::Graphics) : mode_(initial) {}
  bool graphicsAvailable() const override { return true; }
  void setMode(VideoMode m) override { mode_ = m; }
  VideoMode mode() const override { return mode_; }

 private:
  VideoMode mode_;
};

// A folder with nothing in it that takes nothing.
class NullFileSystem final : public FileSystem {
 public:
  std::optional<std::string> resolve(std::string_view) const override { return std::nullopt; }
  // Gives nothing rather than an empty text, so a caller can tell this from a file that is there
  // but empty.
  std::optional<std::string> readAll(std::string_view) const override { return std::nullopt; }
  bool writeAtomic(std::string_view, std::string_view) override { return false; }
  std::vector<std::string> list(std::string_view) const override { return {}; }
};

// A printer that is never ready.
class NullPrinter final : public Printer {
 public:
  bool ready() const override { return false; }
  bool write(std::string_view) override { return false; }
};

// Text is dropped without a result, so unlike with the printer a caller gets no sign of it.
class NullOutput final : public ProcessOutput {
 public:
  void write(std::string_view) override {}
};

}  // namespace kelvors
