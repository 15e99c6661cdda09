#pragma once

#include "PgCluster.h"

namespace kelvors::hill::testing {

// The test's cluster, from before the test starts to after it ends.
extern PgCluster* cluster;

}  // namespace kelvors::hill::testing
