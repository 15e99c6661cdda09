// Every test of this program runs against a PostgreSQL cluster of its own,
// started before it and stopped after it (ctest runs each test in a process
// of its own).
#include "PgEnvironment.h"

namespace kelvors::hill::testing {

PgCluster* cluster = nullptr;

namespace {

class PgEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    cluster = new PgCluster;
    if (!cluster->available()) GTEST_SKIP() << PgCluster::skipReason();
    ASSERT_TRUE(cluster->ready());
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
