// A fixed set of words looked up in one step: each word has its own bucket
// under a hash whose seed is searched for when the program is compiled, so
// a lookup is one hash and at most one comparison.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace kelvors {

template <typename Meaning>
struct Word {
  std::string_view text;
  Meaning meaning;
};

template <typename Meaning, std::size_t N, std::size_t Buckets>
class WordTable {
  static_assert((Buckets & (Buckets - 1)) == 0, "a power of two, so that the bucket is a mask");
  static_assert(N < Buckets && N < 0x7F);

 public:
  constexpr explicit WordTable(const std::array<Word<Meaning>, N>& words) : words_(words) {
    seed_ = perfectSeed(words);
    bucket_.fill(-1);
    for (std::size_t i = 0; i < N; ++i) bucket_[bucketOf(words[i].text, seed_)] = static_cast<std::int8_t>(i);
  }

  constexpr std::optional<Meaning> find(std::string_view text) const {
    const std::int8_t i = bucket_[bucketOf(text, seed_)];
    if (i < 0 || words_[static_cast<std::size_t>(i)].text != text) return std::nullopt;
    return words_[static_cast<std::size_t>(i)].meaning;
  }

 private:
  static constexpr std::size_t bucketOf(std::string_view text, std::uint32_t seed) {
    std::uint32_t h = seed;
    for (char c : text) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return (h ^ (h >> 15)) & (Buckets - 1);
  }

  // The first seed under which no two words share a bucket.
  static constexpr std::uint32_t perfectSeed(const std::array<Word<Meaning>, N>& words) {
    for (std::uint32_t seed = 2166136261u;; ++seed) {
      std::array<bool, Buckets> taken{};
      bool clash = false;
      for (std::size_t i = 0; i < N && !clash; ++i) {
        const std::size_t b = bucketOf(words[i].text, seed);
        clash = taken[b];
        taken[b] = true;
      }
      if (!clash) return seed;
    }
  }

  std::array<Word<Meaning>, N> words_;
  std::array<std::int8_t, Buckets> bucket_{};
  std::uint32_t seed_ = 0;
};

}  // namespace kelvors
