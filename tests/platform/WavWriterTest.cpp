/*
 * Checks WAV files by reading them back from disk as raw bytes. One shared check compares the
 * header's fields with the expected rate and sample count, and its sizes with the length of the
 * file. The writer is driven directly and looked at before, during and after the samples go in;
 * the recorder is driven by tones with times in microseconds.
 */
#include "platform/WavWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/SoundRecorder.h"
#include "tests/support/ReadFile.h"

namespace kelvors {
namespace {

namespace fs = std::filesystem;

using testing::readFile;

// Each byte goes through unsigned char first: a plain char of 0x80 or more may be negative, and
// its sign bits would then cover the higher bytes. Bytes 44 AC 00 00 give 0xAC44, which is 44,100.
std::uint32_t le32(const std::string& b, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::uint16_t le16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// The header's fields, and its sizes against the file's.
void expectWav(const std::string& file, std::uint32_t rate, std::uint32_t samples) {
  // The fixed offsets below need these 44 bytes. A failure here leaves only this helper, so the
  // calling test still runs on.
  ASSERT_GE(file.size(), 44u);
  EXPECT_EQ(file.substr(0, 4), "RIFF");
  // The RIFF size leaves out the first 8 bytes of the file: 44 + 2n - 8. For 100,000 samples that
  // is 200,036.
  EXPECT_EQ(le32(file, 4), 36 + 2 * samples);
  EXPECT_EQ(file.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(le32(file, 16), 16u);
  EXPECT_EQ(le16(file, 20), 1u) << "PCM";
  EXPECT_EQ(le16(file, 22), 1u) << "mono";
  EXPECT_EQ(le32(file, 24), rate);
  EXPECT_EQ(le32(file, 28), 2 * rate);
  EXPECT_EQ(le16(file, 32), 2u);
  EXPECT_EQ(le16(file, 34), 16u);
  EXPECT_EQ(file.substr(36, 4), "data");
  EXPECT_EQ(le32(file, 40), 2 * samples);
  EXPECT_EQ(file.size(), 44u + 2 * samples);
}

TEST(WavWriter, WritesPcmThatIsWholeAfterEveryBlockAndAtTheEnd) {
  const fs::path path = fs::absolute("writer.wav");
  WavWriter wav;
  ASSERT_TRUE(wav.open(path, 44'100)) << wav.error();
  expectWav(readFile(path), 44'100, 0);
  // Enough for a block to go to the file before the end.
  std::vector<std::int16_t> samples(100'000);
  // The cast keeps the low 16 bits, so sample 0 is -20,000 and the values wrap round. As 37 is
  // odd, no value repeats within 65,536 samples, and a shifted block would show.
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i * 37 - 20'000);
  ASSERT_TRUE(wav.write(samples));
  const std::string midway = readFile(path);
  ASSERT_GT(midway.size(), 44u) << "written as it grows";
  // How much has reached the file by now is the writer's choice, so the count comes from the
  // file's own size and the header has to agree with it.
  expectWav(midway, 44'100, static_cast<std::uint32_t>((midway.size() - 44) / 2));
  ASSERT_TRUE(wav.close());
  const std::string file = readFile(path);
  expectWav(file, 44'100, 100'000);
  for (std::size_t i : {std::size_t{0}, std::size_t{1}, std::size_t{65'535}, std::size_t{99'999}}) {
    EXPECT_EQ(static_cast<std::int16_t>(le16(file, 44 + 2 * i)), samples[i]) << i;
  }
}

TEST(WavWriter, SaysWhyAFileCannotBeMade) {
  WavWriter wav;
  EXPECT_FALSE(wav.open(fs::absolute("no-such-folder") / "x.wav", 48'000));
  EXPECT_NE(wav.error().find("no-such-folder"), std::string::npos) << wav.error();
  EXPECT_FALSE(wav.write(std::vector<std::int16_t>(10)));
}

TEST(SoundRecorder, RecordsFromTheStartToTheEndSilenceIncluded) {
  const fs::path path = fs::absolute("recorder.wav");
  std::string error;
  auto recorder = SoundRecorder::open(path, error);
  ASSERT_TRUE(recorder) << error;
  recorder->setTone(500'000, 440);
  recorder->bell(510'000);
  recorder->setTone(700'000, 0);
  recorder->finish(1'000'000);
  recorder->setTone(1'100'000, 300);
  recorder->finish(1'200'000);
  const std::string file = readFile(path);
  // One second at 48 kHz. The tone and the second finish come after the first finish and must add
  // nothing; 1.2 seconds would be 57,600 samples.
  expectWav(file, 48'000, 48'000);
  auto at = [&](std::size_t i) { return static_cast<std::int16_t>(le16(file, 44 + 2 * i)); };
  EXPECT_EQ(at(24'000 - 1), 0) << "silent before the first tone";
  EXPECT_NE(at(24'000 + 5), 0) << "the tone at 500 ms";
  EXPECT_EQ(at(47'999), 0) << "silent again at the end";
}

}  // namespace
}  // namespace kelvors
