// The ladder: the robots on the hill, one version of each, every pair of
// them fighting a number of one-on-one battles in the background, and the
// standings those battles give. Battles are keyed by the two versions, the
// pair's battle number and the rules, and fought from seeds of the hill's
// seed and the pair, so a battle is the same wherever and whenever it runs
// and none is counted twice.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/Robot.h"
#include "files/RobotCheck.h"
#include "hill/Storage.h"
#include "match/BattleRun.h"
#include "match/Ratings.h"

namespace kelvors::hill {

class PgStore;
struct BatchItem;

struct LadderOptions {
  int battles = 20;  // a pair
  // Battles of five drawn from the robots on the hill, as the league draws
  // them, fought again whenever the robots on the hill change.
  int groups = 0;
  int jobs = 1;
  int bootstrap = 200;               // samples for the intervals
  long long maxPending = 2'000'000;  // battles waiting, beyond which uploads are refused
  int recentBattles = 50;            // battles a robot's list shows
  // When given, battles are left to workers (kelvors-hill work) through
  // this queue, and the hill's own threads fight again only a sample of
  // their batches, to check them.
  PgStore* queue = nullptr;
  int batch = 200;         // battles a claim, in whole pairs
  double verify = 2.0;     // % of the batches fought again
  int outstanding = 2000;  // batches posted at most at once
};

struct PairingRow {
  int opponent = 0;  // index into Standings::robots
  int wins = 0, losses = 0, draws = 0;
  double score() const {
    const int n = wins + losses + draws;
    return n > 0 ? 100.0 * (wins + 0.5 * draws) / n : 0.0;
  }
};

struct Standing {
  std::int64_t versionId = 0;
  std::string name;
  int version = 1;
  std::int64_t uploaded = 0;
  match::Rating rating;
  int rank = 0;
  double score = 0;   // wins and half the draws, in % of battles
  double beaten = 0;  // % of opponents met scored over 50 % against
  int battles = 0, wins = 0, losses = 0, draws = 0;
  int groupBattles = 0, groupWins = 0;  // battles of five
  bool published = false;
};

// A robot's line of the standings as the API gives it.
nlohmann::json standingJson(const Standing& r);

// The standings at one moment; never changed once made.
struct Standings {
  std::uint64_t generation = 0;
  long long pending = 0;
  std::vector<Standing> robots;                    // in order of version id
  std::vector<int> ranking;                        // indices into robots, best first
  std::map<std::string, int, std::less<>> byName;  // names in upper case
  std::vector<std::vector<PairingRow>> pairings;   // of each robot, against each opponent met
  std::string json;                                // the answer to GET /api/robots, without "pending"

  const Standing* find(std::string_view name) const;
  int indexOf(std::string_view name) const;  // -1 when not on the hill
  // The opponents a robot does worst against compared with robots rated
  // near it: (opponent, its score, the neighbours' score), worst first.
  struct Problem {
    int opponent = 0;
    double score = 0;
    double expected = 0;
  };
  std::vector<Problem> problems(int robot, int count = 5) const;
  const PairingRow* pairing(int robot, int opponent) const;
};

struct VersionInfo {
  std::int64_t id = 0;
  std::string name;
  int version = 1;
  int kind = 0;
  std::string bytes;
  bool published = false;
  std::int64_t uploaded = 0;
  std::optional<double> rating, low, high;
  bool current = false;
};

enum class UploadStatus { Created, Replaced, Refused, NoToken, WrongToken, Full, Failed };

struct UploadResult {
  UploadStatus status = UploadStatus::Failed;
  std::string name;
  int version = 0;
  std::string token;  // for a new name only
  std::string error;
  std::vector<LocatedFinding> findings;
};

enum class RetireStatus { Retired, Unknown, NoToken, WrongToken, Failed };

class Ladder {
 public:
  Ladder(Storage& store, const LadderOptions& options);
  ~Ladder();
  Ladder(const Ladder&) = delete;
  Ladder& operator=(const Ladder&) = delete;

  // Answers once the upload is committed; its battles run later.
  UploadResult upload(const std::string& name, const std::string& token, int kind, const std::string& bytes,
                      bool publish);
  RetireStatus retire(const std::string& name, const std::string& token);

  // The newest standings; complete (pending 0) only when they count every
  // battle there is to fight.
  std::shared_ptr<const Standings> standings();
  // Battles still to fight, counted from the moment an upload is answered.
  long long pending() const;
  std::int64_t battlesStored();
  // Changes whenever the standings do: what pages poll.
  std::uint64_t generation() const { return generation_.load(); }

  std::optional<VersionInfo> version(std::int64_t id) const;
  std::vector<VersionInfo> versionsOf(const std::string& name) const;
  Storage& store() { return store_; }
  const LadderOptions& options() const { return options_; }
  std::uint32_t battleSeed(std::int64_t first, std::int64_t second, int number) const;

  // Waits (sleeping) until nothing is pending or `seconds` pass.
  bool waitIdle(double seconds);
  void stop();

 private:
  struct Tally {
    int wins = 0, losses = 0, draws = 0;
    int done() const { return wins + losses + draws; }
  };
  struct Entry {
    StoredVersion stored;
    Robot robot;
  };
  static std::uint64_t key(std::int64_t a, std::int64_t b) {
    return static_cast<std::uint64_t>(a) << 32 | static_cast<std::uint64_t>(b);
  }
  struct GroupResult {
    std::vector<int> placing;
    std::vector<bool> won;
  };
  struct Group {
    std::vector<std::int64_t> members;  // versions, slot order
    bool fought = false;
    GroupResult result;
  };
  static std::string groupKey(const std::vector<std::int64_t>& members, int number);
  // A battle of five fought: its result kept, and counted when its draw
  // is the current one. The caller holds mutex_.
  void noteGroup(std::uint64_t draw, int number, const std::vector<std::int64_t>& members,
                 const match::BattleOutcome& outcome);
  void redrawGroups();                // mutex_ held
  void addPairsOf(std::int64_t id);   // mutex_ held
  void dropPairsOf(std::int64_t id);  // mutex_ held
  // From the battles stored: the tallies of the current pairs, what is
  // pending and the queue, leaving out the pairs in `out` (batches with
  // workers). mutex_ held.
  void recount(const std::set<std::uint64_t>& out);
  void fightLoop();
  void queueLoop();
  bool fightGroupsHere();  // with workers: the battles of five waiting
  bool verifyBatch(const std::vector<BatchItem>& items, const std::vector<StoredBattle>& stored);
  void rateLoop();
  std::shared_ptr<const Standings> rate();

  Storage& store_;
  LadderOptions options_;
  mutable std::mutex mutex_;
  std::condition_variable work_;
  std::condition_variable idle_;
  std::map<std::int64_t, Entry> entries_;                                         // every version, by id
  std::map<std::string, std::int64_t, std::less<>> current_;                      // upper-case name to version
  std::map<std::string, std::vector<std::int64_t>, std::less<>> versionsByName_;  // upper-case name, in order
  std::unordered_map<std::uint64_t, Tally> tallies_;                              // pairs of current versions
  std::deque<std::uint64_t> queue_;                                               // pairs with battles to fight
  std::vector<Group> groups_;                             // the battles of five of the robots on the hill
  std::uint64_t draw_ = 0;                                // changes with every new draw of them
  std::deque<std::pair<std::uint64_t, int>> groupQueue_;  // (draw, number) to fight
  std::map<std::string, GroupResult> groupResults_;       // every battle of five fought, by groupKey
  long long pending_ = 0;
  bool stopping_ = false;
  std::mutex uploads_;  // one upload at a time
  std::atomic<std::uint64_t> generation_{1};

  std::mutex rateMutex_;
  std::condition_variable rateWake_;
  std::mutex snapshotMutex_;
  std::shared_ptr<const Standings> snapshot_;
  std::thread fighter_;
  std::thread rater_;
};

}  // namespace kelvors::hill
