#include "match/LeagueShards.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>

#include "match/Json.h"

namespace kelvors::match {

namespace {

using Json = nlohmann::json;

// Far above any league that fits in memory; a part claiming more is not
// one of ours.
constexpr std::int64_t MostRobots = 1'000'000;
constexpr std::int64_t MostCount = std::int64_t{1} << 48;
constexpr std::size_t LongestLabel = 4096;

struct Part {
  std::map<std::string, std::int64_t> header;
  std::vector<LeagueRobot> robots;
  std::vector<PairTally> pairs;
};

// Reads a part as it streams by: a part of a large league holds tens of
// millions of pairs, which a document tree would hold many times over.
class PartReader final : public nlohmann::json_sax<Json> {
 public:
  explicit PartReader(Part& part) : part_(part) {}

  std::string problem;

  bool null() override { return fail("unexpected null"); }
  bool boolean(bool) override { return fail("unexpected true or false"); }
  bool number_float(number_float_t, const string_t&) override { return fail("unexpected fraction"); }
  bool binary(binary_t&) override { return fail("unexpected binary value"); }
  bool number_unsigned(number_unsigned_t value) override {
    if (value > static_cast<number_unsigned_t>(MostCount)) return fail("number out of range");
    return number(static_cast<std::int64_t>(value));
  }
  bool number_integer(number_integer_t value) override {
    if (value < 0) return fail("negative number");
    return number(value);
  }
  bool string(string_t& value) override {
    if (depth_ == 3 && section_ == "robots" && key_ == "label" && value.size() <= LongestLabel) {
      part_.robots.back().label = value;
      return true;
    }
    return fail("unexpected text");
  }
  bool start_object(std::size_t) override {
    ++depth_;
    if (depth_ == 1 || (depth_ == 2 && section_ == "leagueShard")) return true;
    if (depth_ == 3 && section_ == "robots") {
      if (static_cast<std::int64_t>(part_.robots.size()) >= MostRobots) return fail("too many robots");
      part_.robots.emplace_back();
      return true;
    }
    return fail("unexpected object");
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool key(string_t& name) override {
    if (depth_ == 1) {
      section_ = name;
      if (section_ != "leagueShard" && section_ != "robots" && section_ != "pairs") return fail("unknown part " + name);
    } else {
      key_ = name;
    }
    return true;
  }
  bool start_array(std::size_t) override {
    ++depth_;
    if (depth_ == 2 && (section_ == "robots" || section_ == "pairs")) return true;
    if (depth_ == 3 && section_ == "pairs") {
      filled_ = 0;
      return true;
    }
    return fail("unexpected array");
  }
  bool end_array() override {
    if (depth_ == 3 && section_ == "pairs") {
      if (filled_ != tuple_.size()) return fail("a pair needs five numbers");
      if (tuple_[0] < 1 || tuple_[1] < 1 || tuple_[0] >= tuple_[1]) return fail("a pair of robots out of order");
      part_.pairs.push_back(
          {static_cast<int>(tuple_[0] - 1), static_cast<int>(tuple_[1] - 1), tuple_[2], tuple_[3], tuple_[4]});
    }
    --depth_;
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
    return fail("not JSON at byte " + std::to_string(position));
  }

 private:
  bool fail(std::string why) {
    if (problem.empty()) problem = std::move(why);
    return false;
  }
  bool number(std::int64_t value) {
    if (depth_ == 2 && section_ == "leagueShard") {
      part_.header[key_] = value;
      return true;
    }
    if (depth_ == 3 && section_ == "robots") {
      LeagueRobot& r = part_.robots.back();
      if (key_ == "wins") {
        r.wins = value;
      } else if (key_ == "losses") {
        r.losses = value;
      } else if (key_ == "draws") {
        r.draws = value;
      } else if (key_ == "battles") {
        r.battles = value;
      } else if (key_ == "groupBattles") {
        r.groupBattles = value;
      } else if (key_ == "groupWins") {
        r.groupWins = value;
      } else {
        return fail("unknown count " + key_);
      }
      return true;
    }
    if (depth_ == 3 && section_ == "pairs") {
      if (filled_ >= tuple_.size()) return fail("a pair needs five numbers");
      tuple_[filled_++] = value;
      return true;
    }
    return fail("unexpected number");
  }

  Part& part_;
  int depth_ = 0;
  std::string section_;
  std::string key_;
  std::array<std::int64_t, 5> tuple_{};
  std::size_t filled_ = 0;
};

// The settings every part of one league shares.
constexpr std::array<const char*, 8> Shared = {"robots",   "battlesPerPair", "groups",    "seed",
                                               "maxTurns", "barriers",       "bootstrap", "shards"};

}  // namespace

std::string formatLeagueShardJson(const LeagueResult& shard) {
  const LeagueOptions& o = shard.options;
  std::string out = "{\"leagueShard\":{\"shard\":" + std::to_string(o.shard) +
                    ",\"shards\":" + std::to_string(o.shards) + ",\"robots\":" + std::to_string(shard.robots.size()) +
                    ",\"battlesPerPair\":" + std::to_string(o.battles) + ",\"groups\":" + std::to_string(o.groups) +
                    ",\"battles\":" + std::to_string(shard.totalBattles) + ",\"seed\":" + std::to_string(o.seed) +
                    ",\"maxTurns\":" + std::to_string(o.maxTurns) + ",\"barriers\":" + std::to_string(o.barriers) +
                    ",\"bootstrap\":" + std::to_string(o.bootstrap) + "},\"robots\":[";
  for (std::size_t i = 0; i < shard.robots.size(); ++i) {
    const LeagueRobot& r = shard.robots[i];
    if (i != 0) out += ',';
    out += "{\"label\":";
    appendJsonString(out, r.label);
    out += ",\"wins\":" + std::to_string(r.wins) + ",\"losses\":" + std::to_string(r.losses) +
           ",\"draws\":" + std::to_string(r.draws) + ",\"battles\":" + std::to_string(r.battles) +
           ",\"groupBattles\":" + std::to_string(r.groupBattles) + ",\"groupWins\":" + std::to_string(r.groupWins) +
           "}";
  }
  out += "],\"pairs\":[";
  bool first = true;
  for (const PairTally& t : shard.pairs) {
    if (t.wins + t.losses + t.draws == 0) continue;
    if (!first) out += ',';
    first = false;
    out += '[';
    appendJsonNumber(out, t.first + 1);
    out += ',';
    appendJsonNumber(out, t.second + 1);
    out += ',';
    appendJsonNumber(out, t.wins);
    out += ',';
    appendJsonNumber(out, t.losses);
    out += ',';
    appendJsonNumber(out, t.draws);
    out += ']';
  }
  out += "]}\n";
  return out;
}

std::optional<LeagueResult> mergeLeagueShards(const std::vector<std::istream*>& parts,
                                              const std::vector<std::string>& names, int jobs, std::string& error) {
  if (parts.empty()) {
    error = "no part to merge";
    return std::nullopt;
  }
  LeagueResult result;
  std::vector<bool> seen;
  std::map<std::string, std::int64_t> first;
  for (std::size_t k = 0; k < parts.size(); ++k) {
    const std::string& name = k < names.size() ? names[k] : std::to_string(k + 1);
    Part part;
    PartReader reader(part);
    if (!Json::sax_parse(*parts[k], &reader) || !reader.problem.empty()) {
      error = name + ": not a part of a league (" + (reader.problem.empty() ? "unreadable" : reader.problem) + ")";
      return std::nullopt;
    }
    for (const char* field : {"shard", "battles"}) {
      if (part.header.count(field) == 0) {
        error = name + ": not a part of a league (no " + field + ")";
        return std::nullopt;
      }
    }
    for (const char* field : Shared) {
      if (part.header.count(field) == 0) {
        error = name + ": not a part of a league (no " + field + ")";
        return std::nullopt;
      }
    }
    const std::int64_t shards = part.header["shards"];
    const std::int64_t shard = part.header["shard"];
    const std::int64_t robots = part.header["robots"];
    if (shards < 1 || shards > static_cast<std::int64_t>(parts.size()) || shard < 1 || shard > shards) {
      error = name + ": shard " + std::to_string(shard) + " of " + std::to_string(shards) + " does not fit " +
              std::to_string(parts.size()) + " parts";
      return std::nullopt;
    }
    if (robots < 2 || robots > MostRobots || static_cast<std::int64_t>(part.robots.size()) != robots) {
      error = name + ": its robots do not match its count";
      return std::nullopt;
    }
    if (k == 0) {
      first = part.header;
      seen.assign(static_cast<std::size_t>(shards), false);
      LeagueOptions& o = result.options;
      o.battles = static_cast<int>(std::min<std::int64_t>(part.header["battlesPerPair"], 100000000));
      o.groups = static_cast<int>(std::min<std::int64_t>(part.header["groups"], 100000000));
      o.seed = static_cast<std::uint32_t>(part.header["seed"]);
      o.maxTurns = static_cast<std::uint32_t>(part.header["maxTurns"]);
      o.barriers = static_cast<int>(std::min<std::int64_t>(part.header["barriers"], 255));
      o.bootstrap = static_cast<int>(std::min<std::int64_t>(part.header["bootstrap"], 100000));
      o.jobs = jobs;
      result.robots.resize(static_cast<std::size_t>(robots));
      for (std::size_t i = 0; i < result.robots.size(); ++i) result.robots[i].label = part.robots[i].label;
      const auto n = static_cast<std::size_t>(robots);
      result.pairs.resize(n * (n - 1) / 2);
      std::size_t at = 0;
      for (int a = 0; a < static_cast<int>(n); ++a) {
        for (int b = a + 1; b < static_cast<int>(n); ++b) {
          result.pairs[at].first = a;
          result.pairs[at].second = b;
          ++at;
        }
      }
    } else {
      for (const char* field : Shared) {
        if (part.header[field] != first[field]) {
          error = name + ": not a part of the same league as " + names[0] + " (" + field + " differs)";
          return std::nullopt;
        }
      }
    }
    if (seen[static_cast<std::size_t>(shard - 1)]) {
      error = name + ": shard " + std::to_string(shard) + " comes twice";
      return std::nullopt;
    }
    seen[static_cast<std::size_t>(shard - 1)] = true;
    for (std::size_t i = 0; i < result.robots.size(); ++i) {
      LeagueRobot& r = result.robots[i];
      const LeagueRobot& p = part.robots[i];
      if (p.label != r.label) {
        error = name + ": robot " + std::to_string(i + 1) + " is not the same as in " + names[0];
        return std::nullopt;
      }
      r.wins += p.wins;
      r.losses += p.losses;
      r.draws += p.draws;
      r.battles += p.battles;
      r.groupBattles += p.groupBattles;
      r.groupWins += p.groupWins;
    }
    for (const PairTally& t : part.pairs) {
      if (t.second >= robots) {
        error = name + ": a pair names robot " + std::to_string(t.second + 1) + " of " + std::to_string(robots);
        return std::nullopt;
      }
      const long long index = leaguePairIndex(static_cast<int>(robots), t.first, t.second);
      PairTally& sum = result.pairs[static_cast<std::size_t>(index)];
      sum.wins += t.wins;
      sum.losses += t.losses;
      sum.draws += t.draws;
    }
    result.totalBattles += part.header["battles"];
  }
  if (std::find(seen.begin(), seen.end(), false) != seen.end()) {
    error = "the parts are not all of the league's " + std::to_string(seen.size()) + " shards";
    return std::nullopt;
  }
  rateLeague(result);
  return result;
}

}  // namespace kelvors::match
