// The hill's database on a PostgreSQL server, for a hill whose battles are
// fought by workers on other machines: the same tables as the SQLite file,
// and the queue of batches the workers claim. Every statement is prepared;
// nothing from the network is ever part of SQL text. The connection string
// may carry a password: it is never written anywhere (see redactedUri).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "hill/Storage.h"

struct pg_conn;
struct pg_result;

namespace kelvors::hill {

// The connection string without its password, for messages.
std::string redactedUri(const std::string& uri);
bool isPostgresUri(const std::string& text);

// A parameter of a statement: text, bytes (sent as binary) or NULL.
struct PgParam {
  std::optional<std::string> value;
  bool binary = false;
  PgParam() = default;
  PgParam(std::int64_t v) : value(std::to_string(v)) {}  // NOLINT: a parameter from a number
  PgParam(int v) : value(std::to_string(v)) {}           // NOLINT
  PgParam(double v);                                     // NOLINT
  PgParam(std::string v) : value(std::move(v)) {}        // NOLINT
  PgParam(const char* v) : value(std::string(v)) {}      // NOLINT
  static PgParam bytes(std::string v) {
    PgParam p(std::move(v));
    p.binary = true;
    return p;
  }
};

class PgResult {
 public:
  explicit PgResult(pg_result* r) : r_(r) {}
  ~PgResult();
  PgResult(PgResult&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  int rows() const;
  long long affected() const;
  bool isNull(int row, int column) const;
  std::string text(int row, int column) const;
  std::int64_t integer(int row, int column) const;
  double real(int row, int column) const;
  std::string bytes(int row, int column) const;  // a bytea column

 private:
  pg_result* r_;
};

// One session. Statements are prepared by name on first use, and again
// after the session is made anew.
class PgConnection {
 public:
  explicit PgConnection(const std::string& uri);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;
  // Commands without parameters, several at once allowed.
  void exec(const std::string& sql);
  PgResult run(const std::string& sql, const std::vector<PgParam>& params = {});
  // After a lost connection: a new session (prepared statements are lost).
  bool reconnect();
  bool broken() const;

 private:
  std::string uri_;
  pg_conn* conn_ = nullptr;
  std::vector<std::string> prepared_;  // by index: the statement's name is its index
};

// One batch of battles a worker claims: whole pairs, from one number to
// another.
struct BatchItem {
  std::int64_t first = 0, second = 0;
  int from = 1, to = 1;
};
std::string encodeItems(const std::vector<BatchItem>& items);
std::optional<std::vector<BatchItem>> decodeItems(const std::string& text);

struct ClaimedBatch {
  std::int64_t id = 0;
  int claim = 0;
  std::vector<BatchItem> items;
};

struct DoneBatch {
  std::int64_t id = 0;
  std::string worker;
  std::vector<BatchItem> items;
};

struct WorkerRow {
  std::string name, program, refused;
  std::int64_t batches = 0, battles = 0;
  double seconds = 0;     // spent fighting
  double seenAgo = 0;     // seconds since it was last heard of
  double runningFor = 0;  // seconds since it started
};

struct QueueRow {
  std::int64_t open = 0, claimed = 0, done = 0, collected = 0, battles = 0;
  double leaseSeconds = 0;
};

class PgStore final : public Storage {
 public:
  // Makes or migrates the schema (under a lock, so that many may start at
  // once), keeps `settings` in a new hill and reads an old one's.
  PgStore(const std::string& uri, const HillSettings& settings);
  // A worker's or a tool's session: the schema must be there already.
  struct Existing {};
  PgStore(const std::string& uri, Existing);
  ~PgStore() override;

  // Creates or brings the schema up to date; gives the version reached.
  static int migrate(PgConnection& db);
  static int schemaVersion();

  const HillSettings& settings() const override { return settings_; }
  std::int64_t rulesId() const override { return rulesId_; }
  void transaction(const std::function<void()>& work) override;
  std::vector<StoredVersion> versions() override;
  std::vector<StoredOwner> owners() override;
  std::optional<StoredOwner> owner(const std::string& name) override;
  std::int64_t addVersion(const std::string& name, const std::string& tokenHash, int kind, const std::string& bytes,
                          bool published, std::int64_t now, int& version) override;
  void retire(const std::string& name) override;
  void setRating(std::int64_t version, double rating, double low, double high) override;
  void addBattle(const StoredBattle& battle) override;
  void eachBattle(int upTo, const std::function<void(const StoredBattle&)>& seen) override;
  std::optional<StoredBattle> battle(std::int64_t id) override;
  void addGroup(const StoredGroup& group) override;
  void eachGroup(const std::function<void(const StoredGroup&)>& seen) override;
  std::vector<StoredBattle> recentBattles(const std::vector<std::int64_t>& versions, int limit) override;
  std::int64_t battleCount() override;

  // The server's side of the queue.
  void setLease(int seconds);
  // Batches left from an earlier run of the server: their battles stored
  // are counted from the battles, the rest is posted again.
  void dropUncollected();
  std::int64_t postBatch(const std::vector<BatchItem>& items);
  std::vector<DoneBatch> doneBatches(int limit);
  std::vector<StoredBattle> battlesOf(std::int64_t batch, const std::vector<BatchItem>& items);
  void collect(std::int64_t batch);
  // Throws the worker's results away and refuses it from now on; gives the
  // batches dropped (their battles are to be fought again).
  std::vector<std::int64_t> refuse(const std::string& worker, const std::string& reason);

  // The worker's side. A worker stopped inside its transaction (SIGSTOP, a
  // machine that hangs) would hold its batch's row past its lease: the
  // server ends such a session after the lease.
  void limitIdleTransactions();
  void registerWorker(const std::string& name, const std::string& program);
  std::optional<std::string> refusal(const std::string& worker);
  std::optional<ClaimedBatch> claim(const std::string& worker);
  // The battles and the end of the batch in one transaction, only while the
  // worker still holds the batch: false when it lost it.
  bool complete(const std::string& worker, const ClaimedBatch& batch, const std::vector<StoredBattle>& battles,
                double seconds);
  std::optional<StoredVersion> versionById(std::int64_t id);

  // For kelvors-hill status.
  std::vector<WorkerRow> workers();
  QueueRow queue();

 private:
  void readSettings(bool create, const HillSettings& settings);
  template <typename F>
  auto locked(F&& f);

  std::unique_ptr<PgConnection> db_;
  HillSettings settings_;
  std::int64_t rulesId_ = 0;
  std::recursive_mutex mutex_;
  int depth_ = 0;          // transactions open
  std::string idleLimit_;  // the worker's idle_in_transaction_session_timeout, when set
};

}  // namespace kelvors::hill
