// A league split over machines: each shard fights its part of the pairs
// and groups (LeagueOptions::shard of shards) and writes its tallies as
// JSON; the parts added up are rated as the whole league would have been,
// with the same table, JSON and report.
#pragma once

#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "match/League.h"

namespace kelvors::match {

// A shard's part: its settings, each robot's label and counts, and the
// tallies of the pairs that fought in it (one array [first, second, wins,
// losses, draws] a pair, robots numbered from 1).
std::string formatLeagueShardJson(const LeagueResult& shard);

// The whole league from its parts, one stream a part, rated with `jobs`
// threads. The parts must be shards 1 to n of one league (the same robots,
// settings and seed), each once; on failure gives nothing and says why,
// naming the part by `names`.
std::optional<LeagueResult> mergeLeagueShards(const std::vector<std::istream*>& parts,
                                              const std::vector<std::string>& names, int jobs, std::string& error);

}  // namespace kelvors::match
