#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/FilePrinter.h"
#include "platform/HeadlessHost.h"
#include "platform/Host.h"
#include "platform/VideoTiming.h"
#include "tests/support/ReadFile.h"
#include "tests/support/ScratchFolder.h"

namespace kelvors {
namespace {

namespace fs = std::filesystem;

using testing::readFile;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

class HeadlessHostTest : public ::testing::Test {
 protected:
  void SetUp() override { folder = scratch.path(); }
  std::unique_ptr<HeadlessHost> makeHost(std::vector<std::string> script,
                                         std::uint32_t videoBytesPerSecond = DefaultVideoBytesPerSecond) {
    HostOptions options;
    options.videoBytesPerSecond = videoBytesPerSecond;
    options.workFolder = folder;
    options.keyLines = std::move(script);
    options.seed = 1234;
    return std::make_unique<HeadlessHost>(options, loadKeyScript(options));
  }
  testing::ScratchFolder scratch;
  fs::path folder;
};

TEST_F(HeadlessHostTest, DrawingTakesTheAdaptersTimeAtTheNextWait) {
  // At 10,000 bytes a second: a 32 x 25 picture at a byte boundary is 4
  // bytes a row in each of 4 planes, 400 bytes, 40 ms; XORed it is read
  // too. A solid bar of 32 x 25 fills 4 bytes a row, all planes at once, a
  // word at a time: 25 accesses.
  std::vector<std::uint8_t> picture(406, 0);
  picture[0] = 31;
  picture[2] = 24;
  const struct {
    const char* what;
    std::function<void(Graphics&)> draw;
    std::uint64_t ms;
  } cases[] = {
      {"picture", [&](Graphics& g) { g.putImage(64, 50, picture, PutMode::Copy); }, 40},
      {"xor picture, capped", [&](Graphics& g) { g.putImage(64, 50, picture, PutMode::Xor); },
       VideoTiming::MaxOwedUs / 1000},
      {"bar", [](Graphics& g) { g.bar(64, 50, 95, 74); }, 2},
      {"clipped away", [](Graphics& g) { g.bar(-40, -40, -10, -10); }, 0},
  };
  for (const auto& c : cases) {
    auto host = makeHost({"wait 1000", "A"}, 10'000);
    c.draw(host->platform().graphics);
    host->platform().clock.delay(0);
    EXPECT_EQ(host->clock().elapsedMs(), c.ms) << c.what;
  }
  // As fast as the host can: drawing costs nothing, an empty poll still 1 ms.
  auto host = makeHost({"wait 1000", "A"}, 0);
  host->platform().graphics.bar(0, 0, 639, 349);
  EXPECT_FALSE(host->platform().keyboard.keyPressed());
  EXPECT_EQ(host->clock().elapsedMs(), 1u);
}

TEST(VideoSpeedTest, ParsesKilobytesOrMax) {
  EXPECT_EQ(parseVideoSpeed("max"), 0u);
  EXPECT_EQ(parseVideoSpeed("16"), 16u * 1024u);
  for (const char* bad : {"", "0", "-5", "16k", "1000001", "fast"}) EXPECT_FALSE(parseVideoSpeed(bad)) << bad;
}

TEST_F(HeadlessHostTest, ScriptedKeysArriveInOrderWithExtendedKeysAsZeroAndScanCode) {
  auto host = makeHost({"Enter", "F1", "text hi", "Alt-S", "BackTab", "Esc"});
  Keyboard& keys = host->platform().keyboard;
  std::vector<std::uint8_t> got;
  for (int i = 0; i < 9; ++i) got.push_back(keys.readKey());
  EXPECT_EQ(got, (std::vector<std::uint8_t>{13, 0, 59, 'h', 'i', 0, 31, 0, 15}));
  // A key is put in only once the buffer is empty: Esc is still to come,
  // and a flush before it does not lose it.
  keys.flush();
  EXPECT_TRUE(keys.keyPressed());
  EXPECT_EQ(keys.readKey(), 27);
  EXPECT_EQ(host->seed(), 1234u);
}

TEST_F(HeadlessHostTest, EmptyPollsAdvanceTheVirtualClockAndWaitsHoldUntilItsTime) {
  auto host = makeHost({"A", "wait 10", "B", "wait 1000", "C"});
  Keyboard& keys = host->platform().keyboard;
  EXPECT_TRUE(keys.keyPressed());
  EXPECT_EQ(host->clock().elapsedMs(), 0u) << "a poll that finds a key takes no time";
  EXPECT_EQ(keys.readKey(), 'A');

  int polls = 1;
  while (!keys.keyPressed()) ++polls;
  EXPECT_EQ(polls, 11) << "ten empty polls of 1 ms pass the wait of 10 ms";
  EXPECT_EQ(host->clock().elapsedMs(), 10u);
  EXPECT_EQ(keys.readKey(), 'B');

  // Delays count too, and return at once.
  host->platform().clock.delay(600);
  EXPECT_FALSE(keys.keyPressed());
  EXPECT_EQ(host->clock().elapsedMs(), 611u);
  // A read waits through the rest of the wait.
  EXPECT_EQ(keys.readKey(), 'C');
  EXPECT_EQ(host->clock().elapsedMs(), 1010u);
}

TEST_F(HeadlessHostTest, InsertKeysFlipTheToggle) {
  auto host = makeHost({"Ins", "Ins", "Ins"});
  Keyboard& keys = host->platform().keyboard;
  EXPECT_FALSE(keys.insertMode());
  const bool expected[] = {true, false, true};
  for (bool on : expected) {
    EXPECT_EQ(keys.readKey(), 0);
    EXPECT_EQ(keys.readKey(), scan::Ins);
    EXPECT_EQ(keys.insertMode(), on);
  }
}

TEST_F(HeadlessHostTest, TextSnapshotWritesPictureCharactersAndAttributes) {
  auto host = makeHost({"snap screen", "A"});
  Platform& io = host->platform();
  io.video.setMode(VideoMode::Text);
  io.console.setTextAttr(0x1E);
  io.console.write("Hello");
  io.console.cell(80, 25) = Cell{0xC9, 0xCF};  // a frame corner, blinking
  io.console.cell(1, 2) = Cell{0x00, 0x07};    // code 0 shows as a blank
  EXPECT_TRUE(io.keyboard.keyPressed());

  const std::vector<std::string> text = lines(readFile(folder / "screen.txt"));
  ASSERT_EQ(text.size(), 25u);
  EXPECT_EQ(text[0], "Hello" + std::string(75, ' '));
  EXPECT_EQ(text[1], std::string(80, ' '));
  EXPECT_EQ(text[24], std::string(79, ' ') + "\u2554");

  const std::vector<std::string> attrs = lines(readFile(folder / "screen.attr"));
  ASSERT_EQ(attrs.size(), 25u);
  EXPECT_EQ(attrs[0].substr(0, 18), "1E 1E 1E 1E 1E 07 ");
  EXPECT_EQ(attrs[0].size(), 80u * 3 - 1);
  EXPECT_EQ(attrs[24].substr(attrs[24].size() - 5), "07 CF");

  const std::string png = readFile(folder / "screen.png");
  ASSERT_GT(png.size(), 24u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // The header's width and height: the screen at its own 640 x 350 pixels.
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\x5E", 8));
}

TEST_F(HeadlessHostTest, GraphicsSnapshotShowsTheShownPageAndWritesNoText) {
  auto host = makeHost({"snap page", "A"});
  Platform& io = host->platform();
  io.video.setMode(VideoMode::Graphics);
  io.graphics.setActivePage(1);
  io.graphics.setFillStyle(FillPattern::Solid, 14);
  io.graphics.bar(0, 0, 639, 349);
  io.graphics.setVisualPage(1);
  EXPECT_TRUE(io.keyboard.keyPressed());
  EXPECT_TRUE(fs::exists(folder / "page.png"));
  EXPECT_FALSE(fs::exists(folder / "page.txt"));
  EXPECT_FALSE(fs::exists(folder / "page.attr"));
}

TEST_F(HeadlessHostTest, ModeSwitchesClearTheScreens) {
  auto host = makeHost({});
  Platform& io = host->platform();
  io.console.window(10, 10, 20, 20);
  io.console.setTextAttr(0x4F);
  io.console.write("junk");
  io.video.setMode(VideoMode::Text);
  EXPECT_EQ(io.video.mode(), VideoMode::Text);
  EXPECT_EQ(io.console.cell(10, 10), Cell{});
  EXPECT_EQ(io.console.windowRight(), 80);
  EXPECT_EQ(io.console.textAttr(), 0x07);

  io.video.setMode(VideoMode::Graphics);
  io.graphics.setActivePage(1);
  io.graphics.setColor(4);
  io.graphics.putPixel(5, 5, 4);
  io.video.setMode(VideoMode::Graphics);
  EXPECT_EQ(io.graphics.activePage(), 0);
  EXPECT_EQ(io.graphics.color(), 15);
  EXPECT_EQ(host->graphics().page(1)[5 * 640 + 5], 0);
}

using HeadlessHostDeathTest = HeadlessHostTest;

TEST_F(HeadlessHostDeathTest, UsedUpScriptEndsWithCodeThreeAndAnEndSnapshot) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        auto host = makeHost({"A"});
        Keyboard& keys = host->platform().keyboard;
        keys.readKey();
        keys.keyPressed();  // nothing left in buffer or script
        std::exit(0);
      },
      ::testing::ExitedWithCode(ScriptEndExitCode), "");
  EXPECT_TRUE(fs::exists(folder / "end.png"));
  EXPECT_TRUE(fs::exists(folder / "end.txt"));

  // A key still waiting in the buffer keeps the program going.
  EXPECT_EXIT(
      {
        auto host = makeHost({"F2"});
        Keyboard& keys = host->platform().keyboard;
        keys.readKey();
        keys.keyPressed();
        keys.readKey();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(HeadlessHostDeathTest, UnreadableOrBadScriptsStopTheSetup) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  HostOptions options;
  options.workFolder = folder;
  options.keysFile = folder / "missing.keys";
  EXPECT_EXIT(createHeadlessHost(options), ::testing::ExitedWithCode(HostSetupExitCode), "cannot read the key script");
  // A folder, or an endless device, is no script: said, never waited on.
  options.keysFile = folder;
  EXPECT_EXIT(createHeadlessHost(options), ::testing::ExitedWithCode(HostSetupExitCode), "a folder, not a file");
  options.keysFile = "/dev/zero";
  EXPECT_EXIT(createHeadlessHost(options), ::testing::ExitedWithCode(HostSetupExitCode), "larger than");
  options.keysFile.reset();
  options.keyLines = {"Enter", "Retrun"};
  EXPECT_EXIT(createHeadlessHost(options), ::testing::ExitedWithCode(HostSetupExitCode), "line 2: unknown key");
}

// A record that could never be kept stops the start, before any battle.
TEST(HostOptionsDeathTest, RecordFileIsLookedAtBeforeTheGameStarts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::filesystem::path where = std::filesystem::current_path() / "record-folder";
  std::filesystem::create_directories(where);
  for (const std::filesystem::path& bad : {where, where / "missing" / "x.rpl"}) {
    EXPECT_EXIT(
        {
          setenv("KELVORS_RECORD", bad.c_str(), 1);
          hostOptionsFromEnvironment();
          std::exit(0);
        },
        ::testing::ExitedWithCode(HostSetupExitCode), "KELVORS_RECORD");
  }
  setenv("KELVORS_RECORD", "/dev/null", 1);
  EXPECT_EQ(hostOptionsFromEnvironment().recordFile, std::filesystem::path("/dev/null"));
  unsetenv("KELVORS_RECORD");
  std::filesystem::remove_all(where);
}

// The window's and the adapter's settings from the environment; a bad one
// stops the setup with its name in the message.
TEST(HostOptionsDeathTest, VideoSettingsFromTheEnvironment) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* name;
    const char* value;
  } bad[] = {{"KELVORS_VIDEO_SPEED", "fast"}, {"KELVORS_SCALE", "smooth"}, {"KELVORS_RENDERER", "gl"}};
  for (const auto& b : bad) {
    EXPECT_EXIT(
        {
          setenv(b.name, b.value, 1);
          hostOptionsFromEnvironment();
          std::exit(0);
        },
        ::testing::ExitedWithCode(HostSetupExitCode), b.name);
  }
  setenv("KELVORS_VIDEO_SPEED", "max", 1);
  setenv("KELVORS_SCALE", "sharp", 1);
  setenv("KELVORS_RENDERER", "software", 1);
  const HostOptions options = hostOptionsFromEnvironment();
  for (const char* name : {"KELVORS_VIDEO_SPEED", "KELVORS_SCALE", "KELVORS_RENDERER"}) unsetenv(name);
  EXPECT_EQ(options.videoBytesPerSecond, 0u);
  EXPECT_TRUE(options.sharpScaling);
  EXPECT_EQ(options.renderer, HostOptions::Renderer::Software);
  const HostOptions defaults = hostOptionsFromEnvironment();
  EXPECT_EQ(defaults.videoBytesPerSecond, DefaultVideoBytesPerSecond);
  EXPECT_FALSE(defaults.sharpScaling);
  EXPECT_EQ(defaults.renderer, HostOptions::Renderer::Auto);
}

TEST_F(HeadlessHostTest, PrinterAppendsAndIsNotReadyWhenItsFileCannotBeOpened) {
  {
    std::ofstream(folder / "KELVORS.PRN") << "old\n";
    auto host = makeHost({});
    Printer& printer = host->platform().printer;
    ASSERT_TRUE(printer.ready());
    EXPECT_TRUE(printer.write("Kelvor\r\n\x0C"));
  }
  EXPECT_EQ(readFile(folder / "KELVORS.PRN"), "old\nKelvor\r\n\x0C");

  FilePrinter nowhere(folder / "no-such-folder" / "PRN");
  EXPECT_FALSE(nowhere.ready());
  EXPECT_FALSE(nowhere.write("x"));
}

TEST_F(HeadlessHostTest, PrinterFileAppearsOnlyWhenThePrinterIsAskedFor) {
  auto host = makeHost({});
  EXPECT_FALSE(fs::exists(folder / "KELVORS.PRN"));
  EXPECT_TRUE(host->platform().printer.ready());
  EXPECT_TRUE(fs::exists(folder / "KELVORS.PRN"));

  // A folder that appears later makes the printer ready then.
  FilePrinter later(folder / "later" / "PRN");
  EXPECT_FALSE(later.ready());
  fs::create_directory(folder / "later");
  EXPECT_TRUE(later.ready());
  EXPECT_TRUE(later.write("x"));
}

TEST_F(HeadlessHostTest, PrinterNeverHangsOnWhatStandsInTheFilesPlace) {
  const fs::path fifo = folder / "PIPE.PRN";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  fs::create_directory(folder / "DIR.PRN");

  // A pipe nobody reads and a folder are not ready, at once; a device is.
  EXPECT_FALSE(FilePrinter(fifo).ready());
  EXPECT_FALSE(FilePrinter(folder / "DIR.PRN").ready());
  FilePrinter device("/dev/null");
  EXPECT_TRUE(device.ready());
  EXPECT_TRUE(device.write("Kelvor\r\n"));

  // A pipe with a reader is a printer, until its reader stops reading: a
  // write that is not taken in time fails, and one to a pipe whose reader
  // went away fails too instead of ending the program.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  FilePrinter spooler(fifo, 50);
  ASSERT_TRUE(spooler.ready());
  EXPECT_TRUE(spooler.write("Kelvor\r\n"));
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 8);
  EXPECT_FALSE(spooler.write(std::string(1 << 20, 'x')));  // more than the pipe holds
  ASSERT_TRUE(spooler.ready());                            // opened afresh: the reader is still there
  ::close(reader);
  EXPECT_FALSE(spooler.write("lost\r\n"));
  EXPECT_FALSE(spooler.ready());
}

}  // namespace
}  // namespace kelvors
