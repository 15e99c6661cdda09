// Plays the game's fire sweep through the window's audio as the game makes
// it (a tone, a wait of 1 ms, the next tone) and reports what the stream
// measured: buffers, late changes (its underruns), moves of its time line
// and the latency from a change to its sample going to the device. Run by
// hand on a machine with sound, or on SDL's dummy or disk driver:
//
//   SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/tmp/sweeps.raw kelvors-sdl-audio-check [sweeps]
//
// Exit code 0 when no change came late, 1 when one did, 2 without audio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/SystemClock.h"
#include "platform/sdl/SdlAudio.h"

using namespace kelvors;

namespace {

std::int64_t now() { return static_cast<std::int64_t>(monotonicUs()); }

void waitMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

int main(int argc, char** argv) {
  const int sweeps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  SdlAudio audio;
  if (!audio.available()) {
    std::fprintf(stderr, "no audio device\n");
    return 2;
  }
  for (int n = 0; n < sweeps; ++n) {
    for (int step = 1; step <= 24; ++step) {
      audio.setTone(now(), 502 - 20 * step);
      waitMs(1);
      audio.setTone(now(), 21 * step + 49);
      waitMs(1);
    }
    audio.setTone(now(), 0);
    // Between the sweeps a while of silence, as between a battle's turns.
    waitMs(150 + 37 * (n % 5));
  }
  const auto stats = audio.stats();
  if (!stats) {
    std::fprintf(stderr, "the device never opened\n");
    return 2;
  }
  const auto& s = *stats;
  std::printf("sweeps %d, buffers %llu of %d samples, latency set %.1f ms\n", sweeps,
              static_cast<unsigned long long>(s.buffers), SdlAudio::BufferSamples, audio.latencyUs() / 1000.0);
  std::printf("late changes %llu (most %llu samples late)\n", static_cast<unsigned long long>(s.lateChanges),
              static_cast<unsigned long long>(s.mostLateSamples));
  std::printf("time line moved %llu times in quiet, %llu while sounding\n",
              static_cast<unsigned long long>(s.quietMoves), static_cast<unsigned long long>(s.soundingMoves));
  if (s.soundingBuffers > 0) {
    std::printf("change to device: least %.1f ms, mean %.1f ms, most %.1f ms over %llu sounding buffers\n",
                s.leastLatencyUs / 1000.0,
                static_cast<double>(s.totalLatencyUs) / static_cast<double>(s.soundingBuffers) / 1000.0,
                s.mostLatencyUs / 1000.0, static_cast<unsigned long long>(s.soundingBuffers));
  }
  return s.lateChanges == 0 ? 0 : 1;
}
