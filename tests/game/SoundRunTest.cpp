// The real program recording its speaker with KELVORS_SOUND_WAV: a battle
// of the built-in robot, whose fire sounds must be in the file tone by
// tone, a millisecond each, at the game's time.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../support/SquareWave.h"
#include "GameRun.h"
#include "platform/SpeakerModel.h"

namespace kelvors {
namespace {

using namespace gamerun;

// Title, main menu, a battle of "Computer" alone: the statistics page, the
// winner's question answered with Y, four seconds of battle, then abort.
constexpr const char* Battle = R"(wait 200
Enter
wait 300
b
wait 300
Space
wait 300
Y
wait 4000
Esc
Y
wait 300
)";

struct Recording {
  int rate = 0;
  std::vector<std::int16_t> samples;
};

Recording readRecording(const fs::path& path) {
  const std::string file = readFile(path);
  Recording r;
  auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(file[at + static_cast<std::size_t>(i)]);
    return v;
  };
  EXPECT_GE(file.size(), 44u);
  if (file.size() < 44) return r;
  EXPECT_EQ(file.substr(0, 4), "RIFF");
  EXPECT_EQ(u32(20) & 0xFFFF, 1u) << "PCM";
  EXPECT_EQ(u32(22) & 0xFFFF, 1u) << "mono";
  EXPECT_EQ(u32(34) & 0xFFFF, 16u) << "16 bits";
  r.rate = static_cast<int>(u32(24));
  const std::uint32_t bytes = u32(40);
  EXPECT_EQ(file.size(), 44u + bytes) << "the sizes were set at the end";
  for (std::size_t at = 44; at + 1 < file.size(); at += 2) {
    r.samples.push_back(static_cast<std::int16_t>(static_cast<unsigned char>(file[at]) |
                                                  static_cast<unsigned char>(file[at + 1]) << 8));
  }
  return r;
}

// Where the sounds start: the first sample of each after at least 5 ms of
// silence (a sound starts at its wave's middle level, 0).
std::vector<std::size_t> soundStarts(const std::vector<std::int16_t>& s, int rate) {
  std::vector<std::size_t> starts;
  const std::size_t quiet = static_cast<std::size_t>(rate / 200);
  std::size_t zeros = quiet;
  for (std::size_t k = 0; k < s.size(); ++k) {
    if (s[k] != 0) {
      if (zeros >= quiet) starts.push_back(k - 1);
      zeros = 0;
    } else {
      ++zeros;
    }
  }
  return starts;
}

std::vector<squarewave::Tone> fireSweep() {
  std::vector<squarewave::Tone> tones;
  for (int step = 1; step <= 24; ++step) {
    tones.push_back({(step - 1) * 2000, 502 - 20 * step});
    tones.push_back({(step - 1) * 2000 + 1000, 21 * step + 49});
  }
  tones.push_back({48'000, 0});
  return tones;
}

TEST(SoundRun, ABattlesFireSoundsHaveEachOfTheSweepsTonesInPlace) {
  const GameRun run =
      runGame("sound-battle", Battle, Picture::Full, "KELVORS_HOST=headless", "KELVORS_SOUND_WAV=sound.wav");
  ASSERT_EQ(run.exitCode, 3) << readFile(run.dir / "stderr.txt");
  const Recording rec = readRecording(run.dir / "sound.wav");
  ASSERT_EQ(rec.rate, SpeakerModel::DefaultRate);
  EXPECT_GE(rec.samples.size(), static_cast<std::size_t>(rec.rate) * 51 / 10) << "the script's waits at least";

  const std::vector<std::size_t> starts = soundStarts(rec.samples, rec.rate);
  ASSERT_GE(starts.size(), 6u) << "the title and some fire sounds";
  // The title's rising tones come at once, as long as its ten titles take.
  EXPECT_LT(starts[0], static_cast<std::size_t>(rec.rate / 10));

  // Every later sound is the robot's fire sweep: 48 tones of 1 ms, the
  // falling 482, 462, ... interleaved with the rising 70, 91, ...
  const auto sweep = fireSweep();
  const std::size_t length = squarewave::sampleOf(52'000, rec.rate);
  const auto ideal = squarewave::idealWave(sweep, rec.rate, length, SpeakerModel(rec.rate).fadeSamples());
  for (std::size_t i = 1; i < starts.size(); ++i) {
    std::vector<std::int16_t> heard(rec.samples.begin() + static_cast<std::ptrdiff_t>(starts[i]), rec.samples.end());
    heard.resize(length, 0);
    const auto c = squarewave::compareWithIdeal(heard, ideal, SpeakerModel::Amplitude);
    EXPECT_EQ(c.mismatched, 0u) << "sound at " << starts[i] * 1000 / static_cast<std::size_t>(rec.rate)
                                << " ms: " << c.firstMismatch;
    EXPECT_GT(c.compared, length * 9 / 10);
  }

  // The same script gives the same file, byte for byte.
  const GameRun again =
      runGame("sound-battle-again", Battle, Picture::Full, "KELVORS_HOST=headless", "KELVORS_SOUND_WAV=sound.wav");
  EXPECT_TRUE(readFile(again.dir / "sound.wav") == readFile(run.dir / "sound.wav"));
}

TEST(SoundRun, WithTheSoundOffTheBattleRecordsSilence) {
  const fs::path dir = prepareRun("sound-off");
  const GameRun run = startGame(dir, Battle, "/VOFF", "KELVORS_HOST=headless", "KELVORS_SOUND_WAV=sound.wav");
  ASSERT_EQ(run.exitCode, 3) << readFile(run.dir / "stderr.txt");
  const Recording rec = readRecording(run.dir / "sound.wav");
  EXPECT_GE(rec.samples.size(), static_cast<std::size_t>(rec.rate) * 5);
  EXPECT_TRUE(soundStarts(rec.samples, rec.rate).empty());
}

TEST(SoundRun, WithTheSoundOffTheEditorsBackspaceStillBeeps) {
  // A new robot without a password, into its program, Backspace at column 1.
  const fs::path dir = prepareRun("sound-off-beep");
  const GameRun run = startGame(dir,
                                "wait 200\nEnter\nwait 300\nf\nwait 100\nm\ntext BEEPER\nEnter\nEnter\n"
                                "wait 100\nBackTab\nwait 100\nBackspace\nwait 300\nsnap editor\n",
                                "/VOFF", "KELVORS_HOST=headless", "KELVORS_SOUND_WAV=sound.wav");
  ASSERT_EQ(run.exitCode, 3) << readFile(run.dir / "stderr.txt");
  ASSERT_TRUE(run.shows("editor", "BEEPER")) << "the program editor of the new robot";
  const Recording rec = readRecording(run.dir / "sound.wav");
  const std::vector<std::size_t> starts = soundStarts(rec.samples, rec.rate);
  ASSERT_EQ(starts.size(), 1u) << "the beep alone";
  // 100 Hz for 100 ms.
  const std::vector<squarewave::Tone> beep = {{0, 100}, {100'000, 0}};
  const std::size_t length = squarewave::sampleOf(110'000, rec.rate);
  std::vector<std::int16_t> heard(rec.samples.begin() + static_cast<std::ptrdiff_t>(starts[0]), rec.samples.end());
  heard.resize(length, 0);
  const auto c = squarewave::compareWithIdeal(
      heard, squarewave::idealWave(beep, rec.rate, length, SpeakerModel(rec.rate).fadeSamples()),
      SpeakerModel::Amplitude);
  EXPECT_EQ(c.mismatched, 0u) << c.firstMismatch;
}

TEST(SoundRun, AFileThatCannotBeMadeStopsTheStart) {
  const GameRun run = runGame("sound-nowhere", "", Picture::Full, "KELVORS_HOST=headless",
                              "KELVORS_SOUND_WAV=no/such/folder/sound.wav");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(readFile(run.dir / "stderr.txt").find("no/such/folder/sound.wav"), std::string::npos);
}

}  // namespace
}  // namespace kelvors
