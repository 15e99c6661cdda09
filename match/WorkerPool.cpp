#include "match/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvors::match {

void runOnWorkers(std::size_t items, int jobs, const std::function<void(Workbench&, std::size_t)>& work,
                  const std::function<void(std::size_t)>& finished, std::size_t itemsPerThread) {
  const std::size_t worth = std::max<std::size_t>(items / std::max<std::size_t>(itemsPerThread, 1), 1);
  const auto threads = static_cast<std::size_t>(std::clamp<long long>(jobs, 1, static_cast<long long>(worth)));
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable ready;
  std::vector<bool> done(items, false);
  // The item the calling thread sleeps for, once it has no work left: only
  // its end wakes it.
  constexpr std::size_t Nothing = ~std::size_t{0};
  std::size_t awaited = Nothing;
  std::size_t reported = 0;  // items handed to `finished`, on the calling thread

  // Takes items until none is left; `caller` hands every finished item
  // that follows the ones handed before to `finished` after each of its own.
  auto worker = [&](Workbench& bench, bool caller) {
    for (;;) {
      const std::size_t item = next.fetch_add(1, std::memory_order_relaxed);
      if (item >= items) return;
      work(bench, item);
      bool wake = false;
      std::size_t upTo = 0;
      {
        std::lock_guard<std::mutex> lock(mutex);
        done[item] = true;
        wake = item == awaited;
        if (caller) {
          upTo = reported;
          while (upTo < items && done[upTo]) ++upTo;
        }
      }
      if (wake) ready.notify_one();
      if (caller) {
        for (; reported < upTo; ++reported) {
          if (finished) finished(reported);
        }
      }
    }
  };

  // The calling thread is one of the workers: a run on one thread starts
  // none, and no thread sleeps while there is work.
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  for (std::size_t t = 1; t < threads; ++t) {
    pool.emplace_back([&worker] {
      Workbench bench;
      worker(bench, false);
    });
  }
  {
    Workbench bench;
    worker(bench, true);
  }
  for (; reported < items; ++reported) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      if (!done[reported]) {
        awaited = reported;
        ready.wait(lock, [&] { return done[reported]; });
        awaited = Nothing;
      }
    }
    if (finished) finished(reported);
  }
  for (std::thread& t : pool) t.join();
}

}  // namespace kelvors::match
