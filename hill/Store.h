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
#include <string>
#include <vector>

#include "hill/Storage.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kelvors::hill {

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

class Store final : public Storage {
 public:
  // Opens or makes the database in `folder`; a new one keeps `settings`,
  // an old one gives its own. Checks its integrity first.
  Store(const std::string& folder, const HillSettings& settings);
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  const HillSettings& settings() const override { return settings_; }
  // The id of the rules battles are fought under, part of every battle's key.
  std::int64_t rulesId() const override { return rulesId_; }

  // All in one transaction, which is committed when this returns; throws
  // and rolls back otherwise.
  void transaction(const std::function<void()>& work) override;

  std::vector<StoredVersion> versions() override;
  std::vector<StoredOwner> owners() override;
  std::optional<StoredOwner> owner(const std::string& name) override;
  // Inside a transaction: a new owner or a new version of its robot.
  std::int64_t addVersion(const std::string& name, const std::string& tokenHash, int kind, const std::string& bytes,
                          bool published, std::int64_t now, int& version) override;
  void retire(const std::string& name) override;
  void setRating(std::int64_t version, double rating, double low, double high) override;

  // Inside a transaction: a battle unless it is there already.
  void addBattle(const StoredBattle& battle) override;
  // Every battle of these rules with number <= `upTo`, with no id.
  void eachBattle(int upTo, const std::function<void(const StoredBattle&)>& seen) override;
  std::optional<StoredBattle> battle(std::int64_t id) override;
  void addGroup(const StoredGroup& group) override;
  void eachGroup(const std::function<void(const StoredGroup&)>& seen) override;
  std::vector<StoredBattle> recentBattles(const std::vector<std::int64_t>& versions, int limit) override;
  std::int64_t battleCount() override;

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
