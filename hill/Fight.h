// The battles of one pair, fought the same way by the hill's own threads,
// by a battle worker on another machine and by the hill checking that
// worker: the seed of a battle comes from the hill's seed, the pair and the
// battle's number alone.
#pragma once

#include <cstdint>
#include <vector>

#include "core/Robot.h"
#include "hill/Storage.h"
#include "match/WorkerPool.h"

namespace kelvors::hill {

// Versions are numbered from 1 in the order they came; the pair's index in
// that order never changes as more come.
std::uint32_t hillBattleSeed(std::uint32_t hillSeed, std::int64_t first, std::int64_t second, int number);

// Battles `from` to `to` of the pair (first older than second), in order of
// number. Odd battles give the older version slot 1, which acts first in a
// turn, even ones the newer, as the league does.
std::vector<StoredBattle> fightPair(match::Workbench& bench, const HillSettings& settings, const Robot& first,
                                    const Robot& second, std::int64_t firstId, std::int64_t secondId, int from, int to);

}  // namespace kelvors::hill
