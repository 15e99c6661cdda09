#include "match/WorkerPool.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace kelvors::match {

void runOnWorkers(std::size_t items, int jobs, std::size_t itemsPerThread,
                  const std::function<void(Workbench&, std::size_t)>& work,
                  const std::function<void(std::size_t)>& finished) {
  const std::size_t worth = std::max<std::size_t>(items / std::max<std::size_t>(itemsPerThread, 1), 1);
  const auto threads = static_cast<std::size_t>(std::clamp<long long>(jobs, 1, static_cast<long long>(worth)));
  if (threads == 1) {
    Workbench bench;
    for (std::size_t item = 0; item < items; ++item) {
      work(bench, item);
      if (finished) finished(item);
    }
    return;
  }
  std::atomic<std::size_t> next{0};
  std::mutex mutex;
  std::condition_variable ready;
  std::vector<bool> done(items, false);

  auto worker = [&]() {
    Workbench bench;
    for (;;) {
      const std::size_t item = next.fetch_add(1, std::memory_order_relaxed);
      if (item >= items) return;
      work(bench, item);
      {
        std::lock_guard<std::mutex> lock(mutex);
        done[item] = true;
      }
      ready.notify_one();
    }
  };

  std::vector<std::thread> pool;
  pool.reserve(threads);
  for (std::size_t t = 0; t < threads; ++t) pool.emplace_back(worker);
  for (std::size_t item = 0; item < items; ++item) {
    {
      std::unique_lock<std::mutex> lock(mutex);
      ready.wait(lock, [&] { return done[item]; });
    }
    if (finished) finished(item);
  }
  for (std::thread& t : pool) t.join();
}

}  // namespace kelvors::match
