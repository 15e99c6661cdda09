#include "platform/SpeakerModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../support/SquareWave.h"
#include "platform/SpeakerStream.h"

namespace kelvors {
namespace {

using squarewave::Tone;

constexpr int Rate = SpeakerModel::DefaultRate;

// The game's sounds as the hosts stamp them, in microseconds.
std::vector<Tone> fireSweep(std::int64_t at) {
  std::vector<Tone> tones;
  for (int step = 1; step <= 24; ++step) {
    tones.push_back({at, 502 - 20 * step});
    tones.push_back({at + 1000, 21 * step + 49});
    at += 2000;
  }
  tones.push_back({at, 0});
  return tones;
}

// BEEP: 50 tones of 1 ms at 700 + r Hz, r from 0 to 2c + 99; the r here
// are a fixed walk through that range.
std::vector<Tone> beep(std::int64_t at) {
  std::vector<Tone> tones;
  for (int c = 1; c <= 50; ++c) tones.push_back({at + (c - 1) * 1000, 700 + (c * 37) % (2 * c + 100)});
  tones.push_back({at + 50'000, 0});
  return tones;
}

// An explosion: three frames of 100 ms plus their drawing (here 7 ms),
// the last tone left on until the turn loop silences it.
std::vector<Tone> explosion(std::int64_t at) {
  return {{at, 73}, {at + 107'000, 149}, {at + 214'000, 50}, {at + 321'000 + 2'000, 0}};
}

// The title: ten rising tones, each as long as its title takes to draw
// and its 30 ms step.
std::vector<Tone> titleTones(std::int64_t at) {
  std::vector<Tone> tones;
  for (int i = 1; i <= 10; ++i) {
    tones.push_back({at, 5 * i + 100 + (i * 7) % 10});
    at += 30'000 + 1'300 * i;
  }
  tones.push_back({at, 0});
  return tones;
}

std::vector<std::int16_t> render(const std::vector<Tone>& schedule, std::size_t samples, std::size_t buffer,
                                 int rate = Rate) {
  SpeakerModel model(rate);
  for (const Tone& t : schedule) model.setTone(t.timeUs, t.hz);
  std::vector<std::int16_t> out(samples);
  for (std::size_t at = 0; at < samples; at += buffer) model.render(out.data() + at, std::min(buffer, samples - at));
  return out;
}

std::size_t lengthOf(const std::vector<Tone>& schedule, int rate = Rate) {
  return squarewave::sampleOf(schedule.back().timeUs, rate) + static_cast<std::size_t>(rate / 100);
}

// Between the wave's own edges the level moves only by the fade's steps:
// neither a start nor a stop nor a change of pitch jumps.
std::size_t jumps(const std::vector<std::int16_t>& out, const squarewave::Ideal& ideal, int fade) {
  std::size_t n = 0;
  for (std::size_t k = 1; k < out.size(); ++k) {
    if (ideal.nearEdge[k] || ideal.nearEdge[k - 1]) continue;
    if (std::abs(std::abs(out[k]) - std::abs(out[k - 1])) > SpeakerModel::Amplitude / fade + 1) ++n;
  }
  return n;
}

struct Schedule {
  const char* what;
  std::vector<Tone> tones;
};

TEST(SpeakerModel, PlaysEachToneOfTheGamesSoundsAtItsSampleInAnyBufferSize) {
  const Schedule schedules[] = {
      {"fire sweep", fireSweep(5'000)},
      {"BEEP", beep(3'000)},
      {"explosion", explosion(1'000)},
      {"title", titleTones(0)},
      // 10.7 ms buffers of 512 samples: the changes fall at samples 300 and
      // 1000 of the render, in the middle of the first and second buffer.
      {"change in the middle of a buffer", {{0, 440}, {6'250, 620}, {20'834, 97}, {40'000, 0}}},
      {"fire sweep after a tone, without a stop",
       [] {
         auto t = fireSweep(20'000);
         t.insert(t.begin(), Tone{0, 100});
         return t;
       }()},
  };
  for (const Schedule& s : schedules) {
    const std::size_t n = lengthOf(s.tones);
    SpeakerModel reference(Rate);
    const auto ideal = squarewave::idealWave(s.tones, Rate, n, reference.fadeSamples());
    for (std::size_t buffer : {std::size_t{512}, std::size_t{1}, std::size_t{441}, std::size_t{4096}}) {
      const auto out = render(s.tones, n, buffer);
      const auto c = squarewave::compareWithIdeal(out, ideal, SpeakerModel::Amplitude);
      EXPECT_GT(c.compared, n / 2) << s.what;
      EXPECT_EQ(c.mismatched, 0u) << s.what << ", buffers of " << buffer << ": " << c.firstMismatch;
      EXPECT_EQ(c.edgeOverflows, 0u) << s.what << ", buffers of " << buffer;
      EXPECT_EQ(jumps(out, ideal, reference.fadeSamples()), 0u) << s.what;
    }
  }
}

TEST(SpeakerModel, AtTheCdRateTheChangesFallOnTheNearestSample) {
  SpeakerModel model(44'100);
  EXPECT_EQ(model.sampleAt(1'000), 44u);
  EXPECT_EQ(model.sampleAt(2'000), 88u);
  EXPECT_EQ(model.sampleAt(10'000), 441u);
  EXPECT_EQ(model.sampleAt(3'600'000'000), 158'760'000u) << "an hour in";
  const auto tones = fireSweep(2'000);
  const std::size_t n = lengthOf(tones, 44'100);
  const auto out = render(tones, n, 512, 44'100);
  const auto c = squarewave::compareWithIdeal(out, squarewave::idealWave(tones, 44'100, n, model.fadeSamples()),
                                              SpeakerModel::Amplitude);
  EXPECT_EQ(c.mismatched, 0u) << c.firstMismatch;
}

TEST(SpeakerModel, StartsAndStopsWithoutAClick) {
  // A stop while the wave is high, a start again during the fade and after
  // it: the first sample of a sound is near silence, the last ones fade.
  const std::vector<Tone> tones = {{0, 300}, {10'300, 0}, {11'000, 300}, {30'000, 0}, {50'000, 211}, {60'000, 0}};
  SpeakerModel model(Rate);
  const int fade = model.fadeSamples();
  const std::size_t n = lengthOf(tones);
  const auto out = render(tones, n, 512);
  const auto ideal = squarewave::idealWave(tones, Rate, n, fade);
  EXPECT_EQ(jumps(out, ideal, fade), 0u);
  EXPECT_EQ(squarewave::compareWithIdeal(out, ideal, SpeakerModel::Amplitude).mismatched, 0u);
  const std::size_t stop = squarewave::sampleOf(10'300, Rate);
  ASSERT_GT(std::abs(out[stop - 1]), SpeakerModel::Amplitude * 9 / 10) << "sounding at the stop";
  EXPECT_GT(std::abs(out[stop]), SpeakerModel::Amplitude * 9 / 10) << "the fade starts at the stop";
  const std::size_t silent = squarewave::sampleOf(30'000, Rate) + static_cast<std::size_t>(fade);
  const std::size_t start = squarewave::sampleOf(50'000, Rate);
  for (std::size_t k = silent; k < start; ++k) ASSERT_EQ(out[k], 0) << "silence at " << k;
  EXPECT_EQ(out[start], 0) << "a start begins at the level of silence";
  EXPECT_LE(std::abs(out[start + 1]), SpeakerModel::Amplitude * 2 / fade + 1);
  EXPECT_EQ(out.back(), 0);
}

TEST(SpeakerModel, TheBellSoundsOverTheToneWhichComesBack) {
  SpeakerModel model(Rate);
  model.setTone(0, 200);
  model.bell(50'000);
  model.setTone(300'000, 0);
  const std::vector<Tone> asTones = {
      {0, 200}, {50'000, SpeakerModel::BellHz}, {50'000 + SpeakerModel::BellMs * 1000, 200}, {300'000, 0}};
  const std::size_t n = lengthOf(asTones);
  std::vector<std::int16_t> out(n);
  model.render(out.data(), n);
  const auto c = squarewave::compareWithIdeal(out, squarewave::idealWave(asTones, Rate, n, model.fadeSamples()),
                                              SpeakerModel::Amplitude);
  EXPECT_EQ(c.mismatched, 0u) << c.firstMismatch;
  EXPECT_TRUE(model.idle());

  // On a silent speaker the bell starts and stops as a sound of its own.
  SpeakerModel quiet(Rate);
  quiet.bell(1'000);
  std::vector<std::int16_t> bell(lengthOf({{1'000 + SpeakerModel::BellMs * 1000, 0}}));
  quiet.render(bell.data(), bell.size());
  const auto b = squarewave::compareWithIdeal(
      bell,
      squarewave::idealWave({{1'000, SpeakerModel::BellHz}, {1'000 + SpeakerModel::BellMs * 1000, 0}}, Rate,
                            bell.size(), quiet.fadeSamples()),
      SpeakerModel::Amplitude);
  EXPECT_EQ(b.mismatched, 0u) << b.firstMismatch;
}

TEST(SpeakerModel, TonesNobodyCouldPlayAreSilentAndRepeatsChangeNothing) {
  SpeakerModel model(Rate);
  model.setTone(0, 10);
  model.setTone(1'000, model.highestHz() + 1);
  model.setTone(2'000, -5);
  model.silence(3'000);
  EXPECT_FALSE(model.pending()) << "none of these changes the silent speaker";
  model.setTone(4'000, 440);
  model.setTone(5'000, 440);
  model.setTone(3'000, 0) /* stamped before the change before it */;
  std::vector<std::int16_t> out(480);
  model.render(out.data(), out.size());
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::int16_t s) { return s == 0; }))
      << "the stop stamped too early is taken at the start's moment";
}

TEST(SpeakerModel, AChangeForASampleAlreadyRenderedIsLateAndCounted) {
  SpeakerModel model(Rate);
  std::vector<std::int16_t> out(100);
  model.render(out.data(), out.size());
  model.setTone(1'000, 440);  // sample 48
  model.render(out.data(), 1);
  EXPECT_EQ(model.lateChanges(), 1u);
  EXPECT_EQ(model.mostLateSamples(), 52u);
  model.setTone(4'000, 0);  // sample 192, still to come
  model.render(out.data(), out.size());
  EXPECT_EQ(model.lateChanges(), 1u);
}

TEST(SpeakerModel, RendersUpToAMomentForARecorder) {
  SpeakerModel model(Rate);
  model.setTone(500, 1000);
  std::size_t rendered = 0;
  const auto count = [&](std::span<const std::int16_t> s) { rendered += s.size(); };
  model.renderUntil(1'000'000, count);
  EXPECT_EQ(rendered, 48'000u);
  model.renderUntil(999'000, count);
  EXPECT_EQ(rendered, 48'000u) << "nothing again for a moment already rendered";
  EXPECT_EQ(model.position(), 48'000u);
}

// A device pulling 512-sample buffers on its own clock while the game
// makes its sounds on the host's.
struct Device {
  double bufferUs = 512.0 * 1'000'000 / Rate;
  double clockRate = 1.0;    // the device's seconds per host second
  std::int64_t startUs = 0;  // its first callback
  std::function<std::int64_t(int)> jitterUs = [](int) { return 0; };
};

struct StreamRun {
  std::vector<std::int16_t> out;
  SpeakerStream::Stats stats;
};

StreamRun play(const Device& device, const std::vector<Tone>& schedule, std::int64_t untilUs) {
  SpeakerStream stream(Rate, static_cast<std::int64_t>(2 * device.bufferUs));
  StreamRun run;
  std::size_t next = 0;
  std::vector<std::int16_t> buffer(512);
  for (int i = 0;; ++i) {
    const auto callbackUs =
        device.startUs + static_cast<std::int64_t>(i * device.bufferUs / device.clockRate) + device.jitterUs(i);
    if (callbackUs > untilUs) break;
    // The game's changes made up to the callback's moment come first.
    while (next < schedule.size() && schedule[next].timeUs <= callbackUs) {
      stream.setTone(schedule[next].timeUs, schedule[next].hz);
      ++next;
    }
    stream.fill(buffer, callbackUs);
    run.out.insert(run.out.end(), buffer.begin(), buffer.end());
  }
  run.stats = stream.stats();
  return run;
}

TEST(SpeakerStream, ADevicePullingBuffersHearsEveryToneInPlace) {
  std::vector<Tone> game;
  for (std::int64_t at : {100'000, 400'000, 1'000'000}) {
    const auto sweep = fireSweep(at);
    game.insert(game.end(), sweep.begin(), sweep.end());
  }
  const auto single = fireSweep(0);
  const std::size_t n = lengthOf(single);
  const auto ideal = squarewave::idealWave(single, Rate, n, SpeakerModel(Rate).fadeSamples());

  const struct {
    const char* what;
    Device device;
  } devices[] = {
      {"steady", {}},
      {"callbacks up to 4 ms late", {.jitterUs = [](int i) { return static_cast<std::int64_t>((i * 7919) % 4000); }}},
      {"two buffers at once", {.jitterUs = [](int i) { return i % 2 == 1 ? -10'000 : 0; }}},
      {"a device 0.5 % fast", {.clockRate = 1.005}},
      {"a device 0.5 % slow", {.clockRate = 0.995}},
      {"started 80 ms after the first change", {.startUs = 180'000}},
  };
  for (const auto& d : devices) {
    const StreamRun run = play(d.device, game, 1'200'000);
    EXPECT_EQ(run.stats.lateChanges, 0u) << d.what;
    EXPECT_EQ(run.stats.soundingMoves, 0u) << d.what;
    // Each sweep, found by its start, as an ideal sweep.
    std::size_t found = 0;
    for (std::size_t k = 1; k < run.out.size(); ++k) {
      if (run.out[k] == 0 || run.out[k - 1] != 0) continue;
      bool quietBefore = true;
      for (std::size_t j = k >= 200 ? k - 200 : 0; j < k; ++j) quietBefore = quietBefore && run.out[j] == 0;
      if (!quietBefore) continue;
      std::vector<std::int16_t> sweep(run.out.begin() + static_cast<std::ptrdiff_t>(k - 1), run.out.end());
      sweep.resize(n, 0);
      const auto c = squarewave::compareWithIdeal(sweep, ideal, SpeakerModel::Amplitude);
      EXPECT_EQ(c.mismatched, 0u) << d.what << ", sweep " << found + 1 << ": " << c.firstMismatch;
      ++found;
    }
    EXPECT_EQ(found, 3u) << d.what;
    EXPECT_GE(run.stats.leastLatencyUs, 0) << d.what;
  }
}

TEST(SpeakerStream, ChangesComeOneLatencyAfterTheGameMadeThem) {
  const Device steady;
  const StreamRun run = play(steady, {{50'000, 440}, {150'000, 0}}, 300'000);
  const auto first = std::find_if(run.out.begin(), run.out.end(), [](std::int16_t s) { return s != 0; });
  ASSERT_NE(first, run.out.end());
  // The device's two buffers.
  EXPECT_EQ(run.stats.lateChanges, 0u);
  EXPECT_NEAR(static_cast<double>(run.stats.mostLatencyUs), 2 * steady.bufferUs, 1'000.0);
}

}  // namespace
}  // namespace kelvors
