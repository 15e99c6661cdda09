// The ladder against the league, across crashes and restarts, and its
// battles fought again from their replays.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>

#include "HillProcess.h"

namespace kelvors::hill::testing {
namespace {

std::vector<std::string> samplePaths() {
  std::vector<std::string> paths;
  for (const std::string& n : sampleNames()) {
    paths.push_back((fs::path(KELVORS_SOURCE_DIR) / "data/robots" / (n + ".txt")).string());
  }
  return paths;
}

// name -> (rating, wins, losses, draws) of an answer of GET /api/robots.
std::map<std::string, std::vector<double>> table(const json& robots) {
  std::map<std::string, std::vector<double>> out;
  for (const json& r : robots["robots"]) {
    out[r["name"]] = {r["rating"].get<double>(), r["low"].get<double>(),    r["high"].get<double>(),
                      r["wins"].get<double>(),   r["losses"].get<double>(), r["draws"].get<double>()};
  }
  return out;
}

// The hill of the sample robots, uploaded in the order kelvors-arena is
// given them, is the league of those robots with the same seed.
TEST(HillLadder, SampleRobotsStandAsInTheLeague) {
  // Without battles of five, and with them.
  for (const int groups : {0, 9}) {
    SCOPED_TRACE("groups " + std::to_string(groups));
    const fs::path folder = scratch("ladder-league-" + std::to_string(groups));
    HillProcess hill(folder / "hill",
                     {"--seed", "11", "--jobs", "3", "--battles", "10", "--groups", std::to_string(groups)});
    for (const std::string& n : sampleNames()) ASSERT_EQ(hill.put(n, sampleSource(n))->status, 201) << n;
    const json robots = hill.settled();

    std::vector<std::string> args = {
        program("kelvors-arena"), "--league", "--arrival-seeds", "--seed", "11", "--battles", "10", "--groups",
        std::to_string(groups),   "--json"};
    for (const std::string& p : samplePaths()) args.push_back(p);
    std::string output;
    ASSERT_EQ(run(args, &output), 0) << output;
    const json league = json::parse(output.substr(output.find('{')));
    ASSERT_EQ(robots["robots"].size(), league["ranking"].size());
    for (std::size_t i = 0; i < league["ranking"].size(); ++i) {
      const json& l = league["ranking"][i];
      const json& h = robots["robots"][i];
      EXPECT_EQ(h["name"], l["label"]) << "rank " << i + 1;
      EXPECT_EQ(h["rank"], l["rank"]);
      EXPECT_NEAR(h["rating"].get<double>(), l["rating"].get<double>(), 0.051) << h["name"];
      EXPECT_NEAR(h["low"].get<double>(), l["low"].get<double>(), 0.051) << h["name"];
      EXPECT_NEAR(h["high"].get<double>(), l["high"].get<double>(), 0.051) << h["name"];
      for (const char* count : {"wins", "losses", "draws", "battles"}) {
        EXPECT_EQ(h[count], l[count]) << h["name"] << count;
      }
      if (groups > 0) {
        EXPECT_EQ(h["groupBattles"], l["groupBattles"]) << h["name"];
        EXPECT_EQ(h["groupWins"], l["groupWins"]) << h["name"];
      }
    }
  }
}

// kill -9 while uploads are answered and battles run; started again, the
// hill has every answered upload, fights what was not stored, and stands
// as a hill that was never stopped.
TEST(HillLadder, KilledAnyMomentItLosesNothingAndCountsNothingTwice) {
  const fs::path folder = scratch("ladder-crash");
  // Battles of five too: they are drawn again as robots come, and what a
  // crash cuts short is fought again.
  const std::vector<std::string> options = {
      "--seed", "5", "--jobs", "2", "--battles", "30", "--uploads-per-minute", "0", "--groups", "6"};
  std::vector<std::string> answered;
  {
    HillProcess hill(folder / "hill", options);
    std::mutex mutex;
    std::atomic<bool> stop{false};
    std::thread uploader([&] {
      for (const std::string& n : sampleNames()) {
        if (stop) return;
        auto res = hill.put(n, sampleSource(n));
        if (res && res->status == 201) {
          std::lock_guard lock(mutex);
          answered.push_back(n);
        }
      }
    });
    // Kill it once some uploads are answered and battles are being stored.
    for (int i = 0; i < 600; ++i) {
      {
        std::lock_guard lock(mutex);
        if (answered.size() >= 5) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const json status = hill.get("/api/status");
    EXPECT_GT(status["pending"].get<long long>(), 0) << "the hill was idle, not interrupted: " << status.dump();
    hill.crash();
    stop = true;
    uploader.join();
  }
  ASSERT_GE(answered.size(), 5u);

  HillProcess again(folder / "hill", options);
  const json after = again.settled(300);
  std::map<std::string, std::vector<double>> crashed = table(after);
  for (const std::string& n : answered) EXPECT_TRUE(crashed.count(n)) << n << " was answered and is lost";
  // Every pair fought exactly its battles, none twice.
  const std::size_t robots = crashed.size();
  EXPECT_EQ(again.get("/api/status")["battles"].get<long long>(),
            static_cast<long long>(robots * (robots - 1) / 2 * 30));
  for (const json& r : after["robots"])
    EXPECT_EQ(r["battles"].get<long long>(), static_cast<long long>((robots - 1) * 30));

  // The same robots in the same order on a hill that ran through.
  std::vector<std::pair<long long, std::string>> order;
  for (const std::string& n : sampleNames()) {
    if (crashed.count(n)) order.push_back({0, n});
  }
  HillProcess calm(folder / "calm", options);
  for (const auto& [unused, n] : order) ASSERT_EQ(calm.put(n, sampleSource(n))->status, 201);
  const json through = calm.settled(300);
  EXPECT_EQ(table(through), crashed);
  for (std::size_t i = 0; i < through["robots"].size(); ++i) {
    EXPECT_EQ(through["robots"][i]["groupBattles"], after["robots"][i]["groupBattles"]);
    EXPECT_EQ(through["robots"][i]["groupWins"], after["robots"][i]["groupWins"]);
  }
}

// A stopped hill comes back with its robots, battles and tokens; a backup
// taken while it runs is a hill of its own.
TEST(HillLadder, RestartAndBackupKeepTheHill) {
  const fs::path folder = scratch("ladder-restart");
  const std::vector<std::string> options = {"--seed", "9", "--jobs", "2", "--battles", "4"};
  std::string token;
  json before;
  {
    HillProcess hill(folder / "hill", options);
    for (const char* n : {"hunter", "dodger", "rammer"}) {
      auto res = hill.put(n, sampleSource(n));
      ASSERT_EQ(res->status, 201);
      if (token.empty()) token = json::parse(res->body)["token"];
    }
    before = hill.settled();
    std::string output;
    ASSERT_EQ(run({program("kelvors-hill"), "backup", (folder / "copy.sqlite").string(), "--data",
                   (folder / "hill").string()},
                  &output),
              0)
        << output;
  }
  {
    HillProcess hill(folder / "hill", {"--seed", "1234", "--jobs", "2", "--battles", "4"});
    EXPECT_EQ(hill.get("/api/robots"), before) << "the seed the hill was made with is kept";
    EXPECT_EQ(hill.put("hunter", sampleSource("sniper"), "text/plain", token)->status, 200);
    EXPECT_EQ(hill.settled()["robots"].size(), 3u);
  }
  fs::create_directories(folder / "restored");
  fs::copy_file(folder / "copy.sqlite", folder / "restored/hill.sqlite");
  HillProcess restored(folder / "restored", options);
  EXPECT_EQ(restored.get("/api/robots"), before);
}

// The replay of a hill battle is one kelvors-replay fights again to the
// same result.
TEST(HillLadder, ABattlesReplayFightsAgainToItsResult) {
  const fs::path folder = scratch("ladder-replay");
  HillProcess hill(folder / "hill", {"--seed", "21", "--jobs", "2", "--battles", "6"});
  for (const char* n : {"hunter", "castor", "dodger"}) ASSERT_EQ(hill.put(n, sampleSource(n))->status, 201);
  hill.settled();
  const json battles = hill.get("/api/battles?robot=hunter");
  ASSERT_GE(battles["battles"].size(), 4u);
  int checked = 0;
  for (const json& b : battles["battles"]) {
    const std::string id = std::to_string(b["id"].get<long long>());
    auto res = hill.client().Get(("/api/battles/" + id + "/replay").c_str());
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    const fs::path file = folder / ("battle-" + id + ".rpl");
    std::ofstream(file, std::ios::binary) << res->body;
    std::string output;
    EXPECT_EQ(run({program("kelvors-replay"), file.string(), "--check"}, &output, {"SDL_VIDEODRIVER=offscreen"}), 0)
        << id << ": " << output;
    if (++checked == 4) break;
  }
}

}  // namespace
}  // namespace kelvors::hill::testing
