// A battle worker: claims batches of the hill's battles from PostgreSQL,
// fights them with the match library and stores their results with the end
// of the batch in one transaction. Any number run on any machines; one that
// dies or hangs loses its lease and another fights its batch.
#pragma once

#include <atomic>
#include <string>

namespace kelvors::hill {

struct WorkerOptions {
  std::string uri;
  int jobs = 1;
  std::string name;        // host:pid unless given
  double idle = 0.5;       // seconds between looks at an empty queue
  long long batches = -1;  // stop after this many (-1: never)
  // Test hook: every result stored wrong, as a bad machine or a cheat would;
  // the hill's check must catch it (KELVORS_HILL_TEST_WRONG_RESULTS=1).
  bool wrongResults = false;
};

// Runs until `stop` is set; 0 when stopped, 3 when the hill refused this
// worker. Throws StoreError when the database cannot be reached at start.
int runWorker(const WorkerOptions& options, const std::atomic<bool>& stop);

}  // namespace kelvors::hill
