/*
 * Streams 16-bit samples to a WAV file in blocks of 32768. open() writes a header for zero
 * samples, write() gathers samples in buffer_, and flush() appends the block and then rewrites the
 * header with the new count. close() flushes the rest. The first failure sets failed_, after which
 * write() refuses samples until open() starts afresh.
 */
#include "platform/WavWriter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace kelvors {

namespace {

constexpr std::size_t BlockSamples = 1 << 15;
constexpr long HeaderBytes = 44;

// WAV numbers are little-endian; storing the bytes singly gives that order on any host.
void put16(std::uint8_t* at, std::uint32_t v) {
  at[0] = static_cast<std::uint8_t>(v);
  at[1] = static_cast<std::uint8_t>(v >> 8);
}

void put32(std::uint8_t* at, std::uint32_t v) {
  put16(at, v);
  put16(at + 2, v >> 16);
}

std::array<std::uint8_t, HeaderBytes> header(int rate, std::uint64_t samples) {
  // MaxSamples keeps this within 32 bits: 2147483629 samples are 4294967258 bytes, and the 36
  // added below still fit.
  const auto dataBytes = static_cast<std::uint32_t>(samples * 2);
  const auto r = static_cast<std::uint32_t>(rate);
  std::array<std::uint8_t, HeaderBytes> h{};
  std::memcpy(h.data(), "RIFF", 4);
  put32(h.data() + 4, 36 + dataBytes);
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  put32(h.data() + 16, 16);     // the format chunk's size
  put16(h.data() + 20, 1);      // PCM
  put16(h.data() + 22, 1);      // mono
  put32(h.data() + 24, r);      // samples a second
  put32(h.data() + 28, r * 2);  // bytes a second
  put16(h.data() + 32, 2);      // bytes a sample
  put16(h.data() + 34, 16);     // bits a sample
  std::memcpy(h.data() + 36, "data", 4);
  put32(h.data() + 40, dataBytes);
  return h;
}

}  // namespace

bool WavWriter::open(const std::filesystem::path& path, int sampleRate) {
  // An earlier file is finished first, while path_ and rate_ still describe it.
  close();
  path_ = path;
  failed_ = false;
  error_.clear();
  written_ = 0;
  buffer_.clear();
  buffer_.reserve(BlockSamples);
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) {
    error_ = path.string() + ": " + std::strerror(errno);
    failed_ = true;
    return false;
  }
  rate_ = sampleRate;
  const auto h = header(rate_, 0);
  if (std::fwrite(h.data(), 1, h.size(), file_) != h.size() || std::fflush(file_) != 0) {
    fail("cannot write");
    return false;
  }
  return true;
}

void WavWriter::fail(const std::string& what) {
  if (!failed_) error_ = path_.string() + ": " + what + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
  failed_ = true;
}

bool WavWriter::write(std::span<const std::int16_t> samples) {
  if (file_ == nullptr || failed_) return false;
  while (!samples.empty()) {
    const std::uint64_t room = MaxSamples - samplesWritten();
    if (room == 0) {
      // The file is full: what comes after is left out, the file stays valid.
      return true;
    }
    // The smallest of three limits: samples left, space in the block, room in the file. With 32000
    // buffered and 1000 given, 768 go in, a flush follows, then the other 232.
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>({samples.size(), BlockSamples - buffer_.size(), room}));
    buffer_.insert(buffer_.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(n));
    samples = samples.subspan(n);
    if (buffer_.size() == BlockSamples && !flush()) return false;
  }
  return true;
}

bool WavWriter::flush() {
  if (buffer_.empty()) return true;
  std::vector<std::uint8_t> bytes(buffer_.size() * 2);
  for (std::size_t i = 0; i < buffer_.size(); ++i) put16(bytes.data() + 2 * i, static_cast<std::uint16_t>(buffer_[i]));
  // Cleared so that fail() cannot append a reason left by some earlier call.
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    fail("cannot write");
    return false;
  }
  written_ += buffer_.size();
  buffer_.clear();
  // The sizes follow the data, so that the file is whole after every block.
  const auto h = header(rate_, written_);
  // The header has a fixed 44 bytes, so rewriting it leaves the samples alone; the seek to the end
  // lets the next block append.
  if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file_) != h.size() ||
      std::fseek(file_, 0, SEEK_END) != 0 || std::fflush(file_) != 0) {
    fail("cannot write");
    return false;
  }
  return true;
}

bool WavWriter::close() {
  if (file_ == nullptr) return !failed_;
  if (!failed_) flush();
  errno = 0;
  // The handle is closed even after a failed write, and an error here counts because fclose may
  // still write out buffered data.
  if (std::fclose(file_) != 0) fail("cannot close");
  file_ = nullptr;
  return !failed_;
}

}  // namespace kelvors
