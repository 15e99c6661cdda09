// What the hill keeps and how it asks for it, whichever database holds it:
// one SQLite file (Store) or a PostgreSQL server (PgStore). The ladder and
// the server speak only to this.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kelvors::hill {

struct StoreError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The settings a hill is made with and keeps.
struct HillSettings {
  std::uint32_t seed = 0;
  std::uint32_t maxTurns = 5000;
  int barriers = 20;
};

struct StoredVersion {
  std::int64_t id = 0;  // in order of upload, from 1, with no gaps
  std::string name;
  int version = 1;
  int kind = 0;  // RobotFileKind
  std::string bytes;
  bool published = false;
  std::int64_t uploaded = 0;                // seconds since 1970
  std::optional<double> rating, low, high;  // when its standings were last complete
};

// A battle of five: its robots' versions in slot order, its number in the
// draw, and how each placed ("1,3,2,...") and whether each won ("0,1,...").
struct StoredGroup {
  std::string members;
  int number = 0;
  std::string placings;
  std::string won;
  std::uint32_t turns = 0;
};

struct StoredOwner {
  std::string name;
  std::string tokenHash;
  std::optional<std::int64_t> current;  // nothing when retired
};

// One battle of a pair, from the pair's first (older) version.
struct StoredBattle {
  std::int64_t id = 0;
  std::int64_t first = 0;
  std::int64_t second = 0;
  int number = 1;
  int winner = 0;  // 0 a draw, 1 the first, 2 the second
  std::uint32_t turns = 0;
};

class Storage {
 public:
  virtual ~Storage() = default;

  virtual const HillSettings& settings() const = 0;
  // The id of the rules battles are fought under, part of every battle's key.
  virtual std::int64_t rulesId() const = 0;

  // All in one transaction, which is committed when this returns; throws
  // and rolls back otherwise.
  virtual void transaction(const std::function<void()>& work) = 0;

  virtual std::vector<StoredVersion> versions() = 0;
  virtual std::vector<StoredOwner> owners() = 0;
  virtual std::optional<StoredOwner> owner(const std::string& name) = 0;
  // Inside a transaction: a new owner or a new version of its robot.
  virtual std::int64_t addVersion(const std::string& name, const std::string& tokenHash, int kind,
                                  const std::string& bytes, bool published, std::int64_t now, int& version) = 0;
  virtual void retire(const std::string& name) = 0;
  virtual void setRating(std::int64_t version, double rating, double low, double high) = 0;

  // Inside a transaction: a battle unless it is there already.
  virtual void addBattle(const StoredBattle& battle) = 0;
  // Every battle of these rules with number <= `upTo`, with no id.
  virtual void eachBattle(int upTo, const std::function<void(const StoredBattle&)>& seen) = 0;
  virtual std::optional<StoredBattle> battle(std::int64_t id) = 0;
  // Inside a transaction: a battle of five unless it is there already.
  virtual void addGroup(const StoredGroup& group) = 0;
  virtual void eachGroup(const std::function<void(const StoredGroup&)>& seen) = 0;
  virtual std::vector<StoredBattle> recentBattles(const std::vector<std::int64_t>& versions, int limit) = 0;
  virtual std::int64_t battleCount() = 0;
};

}  // namespace kelvors::hill
