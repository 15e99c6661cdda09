// A RIFF WAV file of 16-bit mono PCM, written as it grows: samples are
// buffered and appended in blocks, and every block also brings the sizes in
// the header up to date, so that a long run keeps nothing in memory and a
// run that is killed still leaves a file that plays up to its last block.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace kelvors {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter() { close(); }
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Creates (or empties) the file and writes its header. False, with
  // error() saying why, when it cannot be written.
  bool open(const std::filesystem::path& path, int sampleRate);
  // False once a write has failed; the file then keeps what it had.
  bool write(std::span<const std::int16_t> samples);
  // Writes what is buffered, sets the final sizes and closes the file.
  bool close();

  bool isOpen() const { return file_ != nullptr; }
  bool failed() const { return failed_; }
  const std::string& error() const { return error_; }
  std::uint64_t samplesWritten() const { return written_ + buffer_.size(); }

  // A RIFF file counts its size in 32 bits: the most samples one can hold.
  static constexpr std::uint64_t MaxSamples = (0xFFFFFFFFull - 36) / 2;

 private:
  bool flush();
  void fail(const std::string& what);

  std::FILE* file_ = nullptr;
  std::filesystem::path path_;
  int rate_ = 0;
  std::vector<std::int16_t> buffer_;
  std::uint64_t written_ = 0;
  bool failed_ = false;
  std::string error_;
};

}  // namespace kelvors
