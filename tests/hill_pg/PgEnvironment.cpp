// Every test of this program runs against a PostgreSQL cluster of its own,
// started before it and stopped after it (ctest runs each test in a process
// of its own).
#include "PgEnvironment.h"

#include <cstdio>
#include <cstdlib>

namespace kelvors::hill::testing {

PgCluster* cluster = nullptr;

namespace {

class PgEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    cluster = new PgCluster;
    if (!cluster->available()) GTEST_SKIP() << PgCluster::skipReason();
    if (!cluster->ready()) {
      // A failure here would make gtest skip every test, which ctest counts
      // as skipped: a server that is there but does not start is a failure.
      std::fprintf(stderr, "PostgreSQL is installed but the test's cluster did not start\n");
      std::fflush(nullptr);
      std::_Exit(1);
    }
    serveDefaults() = {"--db", cluster->uri()};
  }
  void TearDown() override {
    delete cluster;
    cluster = nullptr;
  }
};

[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new PgEnvironment);

}  // namespace

}  // namespace kelvors::hill::testing
