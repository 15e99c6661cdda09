#include "hill/Worker.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

#include "core/Version.h"
#include "files/RobotLocate.h"
#include "hill/Fight.h"
#include "hill/PgStore.h"

namespace kelvors::hill {

namespace {

using Clock = std::chrono::steady_clock;

// Sleeps up to `seconds`, waking early to stop.
void nap(double seconds, const std::atomic<bool>& stop) {
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  while (!stop.load() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace

int runWorker(const WorkerOptions& options, const std::atomic<bool>& stop) {
  std::string name = options.name;
  if (name.empty()) {
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    name = std::string(host) + ":" + std::to_string(getpid());
  }
  PgStore db(options.uri, PgStore::Existing{});
  const HillSettings settings = db.settings();
  db.limitIdleTransactions();
  db.registerWorker(name, std::string(versionText()));
  std::printf("Worker %s fighting the battles of %s with %d threads\n", name.c_str(), redactedUri(options.uri).c_str(),
              options.jobs);
  std::fflush(stdout);
  std::map<std::int64_t, Robot> robots;  // versions never change once stored
  long long done = 0;
  while (!stop.load() && (options.batches < 0 || done < options.batches)) {
    try {
      if (const auto reason = db.refusal(name)) {
        std::fprintf(stderr, "kelvors-hill: the hill refuses this worker: %s\n", reason->c_str());
        return 3;
      }
      const std::optional<ClaimedBatch> batch = db.claim(name);
      if (!batch) {
        nap(options.idle, stop);
        continue;
      }
      const auto start = Clock::now();
      std::vector<const Robot*> firsts, seconds;
      for (const BatchItem& i : batch->items) {
        for (std::int64_t id : {i.first, i.second}) {
          if (robots.count(id)) continue;
          const std::optional<StoredVersion> v = db.versionById(id);
          if (!v) throw StoreError("version " + std::to_string(id) + " is not in the database");
          std::string error;
          std::optional<Robot> robot = robotFromBytes(static_cast<RobotFileKind>(v->kind), v->bytes, v->name, error);
          if (!robot) throw StoreError(v->name + " version " + std::to_string(v->version) + ": " + error);
          robots.emplace(id, std::move(*robot));
        }
        firsts.push_back(&robots.at(i.first));
        seconds.push_back(&robots.at(i.second));
      }
      std::vector<std::vector<StoredBattle>> fought(batch->items.size());
      match::runOnWorkers(batch->items.size(), options.jobs, [&](match::Workbench& bench, std::size_t k) {
        const BatchItem& i = batch->items[k];
        fought[k] = fightPair(bench, settings, *firsts[k], *seconds[k], i.first, i.second, i.from, i.to);
      });
      std::vector<StoredBattle> battles;
      for (auto& pair : fought) {
        for (StoredBattle& b : pair) {
          if (options.wrongResults) b.winner = b.winner == 1 ? 2 : 1;
          battles.push_back(b);
        }
      }
      const double spent = std::chrono::duration<double>(Clock::now() - start).count();
      if (db.complete(name, *batch, battles, spent)) ++done;
    } catch (const StoreError& e) {
      // The database away for a moment: the batch's lease runs out and
      // someone fights it, perhaps this worker again.
      std::fprintf(stderr, "kelvors-hill: %s; trying again\n", e.what());
      nap(2, stop);
    }
  }
  return 0;
}

}  // namespace kelvors::hill
