// The hill's database: one SQLite file in the data folder, written ahead
// (WAL) and synced at every commit, so that what the hill has answered
// survives a crash. Every statement is prepared; nothing from the network
// is ever part of SQL text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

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
  std::int64_t id = 0;  // in order of upload, from 1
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

// A statement prepared once, reset after each use.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& bind(int i, std::int64_t v);
  Statement& bind(int i, double v);
  Statement& bind(int i, const std::string& v);
  Statement& bindBlob(int i, const std::string& v);
  Statement& bindNull(int i);
  bool step();  // true while a row is there
  void run();   // steps to the end
  std::int64_t integer(int column) const;
  double real(int column) const;
  bool isNull(int column) const;
  std::string text(int column) const;
  void reset();

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

class Store {
 public:
  // Opens or makes the database in `folder`; a new one keeps `settings`,
  // an old one gives its own. Checks its integrity first.
  Store(const std::string& folder, const HillSettings& settings);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  const HillSettings& settings() const { return settings_; }
  // The id of the rules battles are fought under, part of every battle's key.
  std::int64_t rulesId() const { return rulesId_; }

  // All in one transaction, which is committed when this returns; throws
  // and rolls back otherwise.
  void transaction(const std::function<void()>& work);

  std::vector<StoredVersion> versions();
  std::vector<StoredOwner> owners();
  std::optional<StoredOwner> owner(const std::string& name);
  // Inside a transaction: a new owner or a new version of its robot.
  std::int64_t addVersion(const std::string& name, const std::string& tokenHash, int kind, const std::string& bytes,
                          bool published, std::int64_t now, int& version);
  void retire(const std::string& name);
  void setRating(std::int64_t version, double rating, double low, double high);

  // Inside a transaction: a battle unless it is there already.
  void addBattle(const StoredBattle& battle);
  // Every battle of these rules with number <= `upTo`, with no id.
  void eachBattle(int upTo, const std::function<void(const StoredBattle&)>& seen);
  std::optional<StoredBattle> battle(std::int64_t id);
  // Inside a transaction: a battle of five unless it is there already.
  void addGroup(const StoredGroup& group);
  void eachGroup(const std::function<void(const StoredGroup&)>& seen);
  std::vector<StoredBattle> recentBattles(const std::vector<std::int64_t>& versions, int limit);
  std::int64_t battleCount();

  // A consistent copy of the database while it is used.
  static void backup(const std::string& folder, const std::string& file);
  static std::string databasePath(const std::string& folder);

 private:
  sqlite3* db_ = nullptr;
  HillSettings settings_;
  std::int64_t rulesId_ = 0;
  std::int64_t battles_ = 0;  // stored under these rules
  std::int64_t added_ = 0;    // by the transaction under way
  std::recursive_mutex mutex_;
  std::unique_ptr<Statement> begin_, commit_, rollback_, ownerGet_, ownerAdd_, ownerSet_, versionAdd_, versionMax_,
      retire_, rating_, battleAdd_, battleGet_, battleCount_, groupAdd_;
};

}  // namespace kelvors::hill
