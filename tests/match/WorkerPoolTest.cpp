#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "match/WorkerPool.h"

namespace kelvors::match {
namespace {

// Every item worked once, on a bench no other thread had at the same time,
// and handed back on the calling thread in the order of the items, each
// once its work was done, whatever the number of threads and items.
TEST(WorkerPool, EveryItemOnceAndInOrderWhateverTheThreads) {
  struct Case {
    int jobs;
    std::size_t items;
  };
  for (const Case c : {Case{1, 1}, Case{1, 7}, Case{2, 7}, Case{3, 40}, Case{8, 40}, Case{8, 3}, Case{64, 5},
                       Case{0, 4}, Case{-3, 4}}) {
    SCOPED_TRACE(std::to_string(c.jobs) + " jobs, " + std::to_string(c.items) + " items");
    std::vector<std::atomic<int>> worked(c.items);
    std::vector<std::size_t> results(c.items, 0);
    std::vector<std::size_t> order;
    std::mutex benchesMutex;
    std::set<const Workbench*> benches;
    std::atomic<int> busy{0}, mostBusy{0};
    const std::thread::id caller = std::this_thread::get_id();

    runOnWorkers(
        c.items, c.jobs,
        [&](Workbench& bench, std::size_t item) {
          const int now = ++busy;
          for (int seen = mostBusy.load(); now > seen && !mostBusy.compare_exchange_weak(seen, now);) {
          }
          {
            std::lock_guard<std::mutex> lock(benchesMutex);
            benches.insert(&bench);
          }
          // The first item finishes last, so that the rest wait for it.
          if (item == 0 && c.items > 1) std::this_thread::sleep_for(std::chrono::milliseconds(20));
          // The bench is the thread's own: its state is written freely.
          bench.state->battle.turnCounter = static_cast<std::uint32_t>(item);
          std::this_thread::yield();
          EXPECT_EQ(bench.state->battle.turnCounter, item) << "a bench shared between threads";
          results[item] = item * item + 1;
          ++worked[item];
          --busy;
        },
        [&](std::size_t item) {
          EXPECT_EQ(std::this_thread::get_id(), caller);
          EXPECT_EQ(results[item], item * item + 1) << "handed back before its work was done";
          order.push_back(item);
        });

    std::vector<std::size_t> expected(c.items);
    for (std::size_t i = 0; i < c.items; ++i) expected[i] = i;
    EXPECT_EQ(order, expected);
    for (std::size_t i = 0; i < c.items; ++i) EXPECT_EQ(worked[i].load(), 1) << "item " << i;
    // At least one thread, never more than asked for nor than there are
    // items; a bench a thread.
    const auto threads = static_cast<std::size_t>(std::max(1, c.jobs));
    EXPECT_LE(benches.size(), std::min(threads, c.items));
    EXPECT_GE(benches.size(), 1u);
    EXPECT_LE(static_cast<std::size_t>(mostBusy.load()), std::min(threads, c.items));
  }
}

TEST(WorkerPool, NoItemsRunsNothing) {
  for (const int jobs : {1, 4}) {
    int calls = 0;
    runOnWorkers(
        0, jobs, [&](Workbench&, std::size_t) { ++calls; }, [&](std::size_t) { ++calls; });
    EXPECT_EQ(calls, 0);
  }
}

TEST(WorkerPool, WorkWithoutAFinisher) {
  std::vector<std::atomic<int>> worked(30);
  runOnWorkers(worked.size(), 4, [&](Workbench&, std::size_t item) { ++worked[item]; });
  for (const auto& w : worked) EXPECT_EQ(w.load(), 1);
}

}  // namespace
}  // namespace kelvors::match
