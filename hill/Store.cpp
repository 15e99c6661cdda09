#include "hill/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

namespace kelvors::hill {

namespace {

void check(sqlite3* db, int rc, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    throw StoreError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
  }
}

void exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    std::string text = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    throw StoreError(text);
  }
}

constexpr const char* Schema = R"(
CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY, value INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS rules(id INTEGER PRIMARY KEY, seed INTEGER NOT NULL, max_turns INTEGER NOT NULL,
  barriers INTEGER NOT NULL, UNIQUE(seed, max_turns, barriers));
CREATE TABLE IF NOT EXISTS owners(name TEXT PRIMARY KEY COLLATE NOCASE, token_hash TEXT NOT NULL, current INTEGER,
  created INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS versions(id INTEGER PRIMARY KEY, name TEXT NOT NULL COLLATE NOCASE,
  version INTEGER NOT NULL, kind INTEGER NOT NULL, bytes BLOB NOT NULL, published INTEGER NOT NULL,
  uploaded INTEGER NOT NULL, rating REAL, low REAL, high REAL, UNIQUE(name, version));
CREATE TABLE IF NOT EXISTS battles(id INTEGER PRIMARY KEY, first INTEGER NOT NULL, second INTEGER NOT NULL,
  number INTEGER NOT NULL, rules INTEGER NOT NULL, winner INTEGER NOT NULL, turns INTEGER NOT NULL,
  UNIQUE(first, second, number, rules));
CREATE TABLE IF NOT EXISTS groups(id INTEGER PRIMARY KEY, members TEXT NOT NULL, number INTEGER NOT NULL,
  rules INTEGER NOT NULL, placings TEXT NOT NULL, won TEXT NOT NULL, turns INTEGER NOT NULL,
  UNIQUE(members, number, rules));
CREATE INDEX IF NOT EXISTS battles_first ON battles(first, id);
CREATE INDEX IF NOT EXISTS battles_second ON battles(second, id);
)";

}  // namespace

Statement::Statement(sqlite3* db, const char* sql) : db_(db) {
  check(db, sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr), "prepare");
}
Statement::~Statement() { sqlite3_finalize(stmt_); }
Statement& Statement::bind(int i, std::int64_t v) {
  check(db_, sqlite3_bind_int64(stmt_, i, v), "bind");
  return *this;
}
Statement& Statement::bind(int i, double v) {
  check(db_, sqlite3_bind_double(stmt_, i, v), "bind");
  return *this;
}
Statement& Statement::bind(int i, const std::string& v) {
  check(db_, sqlite3_bind_text(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT), "bind");
  return *this;
}
Statement& Statement::bindBlob(int i, const std::string& v) {
  check(db_, sqlite3_bind_blob(stmt_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT), "bind");
  return *this;
}
Statement& Statement::bindNull(int i) {
  check(db_, sqlite3_bind_null(stmt_, i), "bind");
  return *this;
}
bool Statement::step() {
  const int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) {
    const std::string message = sqlite3_errmsg(db_);
    reset();
    throw StoreError("step: " + message);
  }
  return false;
}
void Statement::run() {
  while (step()) {
  }
  reset();
}
std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(stmt_, column); }
double Statement::real(int column) const { return sqlite3_column_double(stmt_, column); }
bool Statement::isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
std::string Statement::text(int column) const {
  const void* data = sqlite3_column_blob(stmt_, column);
  const int size = sqlite3_column_bytes(stmt_, column);
  return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
}
void Statement::reset() {
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

std::string Store::databasePath(const std::string& folder) {
  return (std::filesystem::path(folder) / "hill.sqlite").string();
}

Store::Store(const std::string& folder, const HillSettings& settings) : settings_(settings) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) throw StoreError(folder + ": " + ec.message());
  const std::string path = databasePath(folder);
  const int rc =
      sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    const std::string message = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    sqlite3_close(db_);
    db_ = nullptr;
    throw StoreError(path + ": " + message);
  }
  try {
    sqlite3_busy_timeout(db_, 5000);
    {
      Statement quick(db_, "PRAGMA quick_check");
      while (quick.step()) {
        if (quick.text(0) != "ok") throw StoreError(path + ": the database is damaged: " + quick.text(0));
      }
    }
    exec(db_, "PRAGMA journal_mode=WAL");
    exec(db_, "PRAGMA synchronous=FULL");
    exec(db_, "BEGIN IMMEDIATE");
    exec(db_, Schema);
    {
      // A new hill keeps the settings it was made with; later ones are read.
      Statement put(db_, "INSERT OR IGNORE INTO settings(key, value) VALUES(?, ?)");
      put.bind(1, std::string("seed")).bind(2, static_cast<std::int64_t>(settings.seed)).run();
      put.bind(1, std::string("max_turns")).bind(2, static_cast<std::int64_t>(settings.maxTurns)).run();
      put.bind(1, std::string("barriers")).bind(2, static_cast<std::int64_t>(settings.barriers)).run();
      Statement get(db_, "SELECT key, value FROM settings");
      while (get.step()) {
        const std::string key = get.text(0);
        if (key == "seed") settings_.seed = static_cast<std::uint32_t>(get.integer(1));
        if (key == "max_turns") settings_.maxTurns = static_cast<std::uint32_t>(get.integer(1));
        if (key == "barriers") settings_.barriers = static_cast<int>(get.integer(1));
      }
      get.reset();
      Statement rules(db_, "INSERT OR IGNORE INTO rules(seed, max_turns, barriers) VALUES(?, ?, ?)");
      rules.bind(1, static_cast<std::int64_t>(settings_.seed))
          .bind(2, static_cast<std::int64_t>(settings_.maxTurns))
          .bind(3, static_cast<std::int64_t>(settings_.barriers))
          .run();
      Statement id(db_, "SELECT id FROM rules WHERE seed = ? AND max_turns = ? AND barriers = ?");
      id.bind(1, static_cast<std::int64_t>(settings_.seed))
          .bind(2, static_cast<std::int64_t>(settings_.maxTurns))
          .bind(3, static_cast<std::int64_t>(settings_.barriers));
      if (!id.step()) throw StoreError("the rules were not stored");
      rulesId_ = id.integer(0);
      id.reset();
    }
    exec(db_, "COMMIT");
  } catch (...) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw;
  }
  begin_ = std::make_unique<Statement>(db_, "BEGIN IMMEDIATE");
  commit_ = std::make_unique<Statement>(db_, "COMMIT");
  rollback_ = std::make_unique<Statement>(db_, "ROLLBACK");
  ownerGet_ = std::make_unique<Statement>(db_, "SELECT name, token_hash, current FROM owners WHERE name = ?");
  ownerAdd_ =
      std::make_unique<Statement>(db_, "INSERT INTO owners(name, token_hash, current, created) VALUES(?, ?, ?, ?)");
  ownerSet_ = std::make_unique<Statement>(db_, "UPDATE owners SET current = ? WHERE name = ?");
  versionMax_ = std::make_unique<Statement>(db_, "SELECT COALESCE(MAX(version), 0) FROM versions WHERE name = ?");
  versionAdd_ = std::make_unique<Statement>(
      db_, "INSERT INTO versions(name, version, kind, bytes, published, uploaded) VALUES(?, ?, ?, ?, ?, ?)");
  retire_ = std::make_unique<Statement>(db_, "UPDATE owners SET current = NULL WHERE name = ?");
  rating_ = std::make_unique<Statement>(db_, "UPDATE versions SET rating = ?, low = ?, high = ? WHERE id = ?");
  battleAdd_ = std::make_unique<Statement>(
      db_, "INSERT OR IGNORE INTO battles(first, second, number, rules, winner, turns) VALUES(?, ?, ?, ?, ?, ?)");
  groupAdd_ = std::make_unique<Statement>(
      db_, "INSERT OR IGNORE INTO groups(members, number, rules, placings, won, turns) VALUES(?, ?, ?, ?, ?, ?)");
  battleGet_ =
      std::make_unique<Statement>(db_, "SELECT id, first, second, number, winner, turns FROM battles WHERE id = ?");
  battleCount_ = std::make_unique<Statement>(db_, "SELECT COUNT(*) FROM battles WHERE rules = ?");
  // Counted once here, then kept as battles are committed: counting ten
  // million rows is no answer to a page.
  battleCount_->bind(1, rulesId_);
  battleCount_->step();
  battles_ = battleCount_->integer(0);
  battleCount_->reset();
}

Store::~Store() {
  begin_.reset();
  commit_.reset();
  rollback_.reset();
  ownerGet_.reset();
  ownerAdd_.reset();
  ownerSet_.reset();
  versionAdd_.reset();
  versionMax_.reset();
  retire_.reset();
  rating_.reset();
  battleAdd_.reset();
  battleGet_.reset();
  battleCount_.reset();
  groupAdd_.reset();
  if (db_) sqlite3_close(db_);
}

void Store::transaction(const std::function<void()>& work) {
  std::lock_guard lock(mutex_);
  begin_->run();
  added_ = 0;
  try {
    work();
    commit_->run();
    battles_ += added_;
  } catch (...) {
    try {
      rollback_->run();
    } catch (...) {
    }
    throw;
  }
}

std::vector<StoredVersion> Store::versions() {
  std::lock_guard lock(mutex_);
  Statement s(
      db_, "SELECT id, name, version, kind, bytes, published, uploaded, rating, low, high FROM versions ORDER BY id");
  std::vector<StoredVersion> out;
  while (s.step()) {
    StoredVersion v;
    v.id = s.integer(0);
    v.name = s.text(1);
    v.version = static_cast<int>(s.integer(2));
    v.kind = static_cast<int>(s.integer(3));
    v.bytes = s.text(4);
    v.published = s.integer(5) != 0;
    v.uploaded = s.integer(6);
    if (!s.isNull(7)) {
      v.rating = s.real(7);
      v.low = s.real(8);
      v.high = s.real(9);
    }
    out.push_back(std::move(v));
  }
  return out;
}

std::vector<StoredOwner> Store::owners() {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT name, token_hash, current FROM owners ORDER BY name");
  std::vector<StoredOwner> out;
  while (s.step()) {
    StoredOwner o{s.text(0), s.text(1), std::nullopt};
    if (!s.isNull(2)) o.current = s.integer(2);
    out.push_back(std::move(o));
  }
  return out;
}

std::optional<StoredOwner> Store::owner(const std::string& name) {
  std::lock_guard lock(mutex_);
  ownerGet_->bind(1, name);
  std::optional<StoredOwner> out;
  if (ownerGet_->step()) {
    out = StoredOwner{ownerGet_->text(0), ownerGet_->text(1), std::nullopt};
    if (!ownerGet_->isNull(2)) out->current = ownerGet_->integer(2);
  }
  ownerGet_->reset();
  return out;
}

std::int64_t Store::addVersion(const std::string& name, const std::string& tokenHash, int kind,
                               const std::string& bytes, bool published, std::int64_t now, int& version) {
  std::lock_guard lock(mutex_);
  versionMax_->bind(1, name);
  versionMax_->step();
  version = static_cast<int>(versionMax_->integer(0)) + 1;
  versionMax_->reset();
  versionAdd_->bind(1, name)
      .bind(2, static_cast<std::int64_t>(version))
      .bind(3, static_cast<std::int64_t>(kind))
      .bindBlob(4, bytes)
      .bind(5, static_cast<std::int64_t>(published ? 1 : 0))
      .bind(6, now)
      .run();
  const std::int64_t id = sqlite3_last_insert_rowid(db_);
  if (version == 1) {
    ownerAdd_->bind(1, name).bind(2, tokenHash).bind(3, id).bind(4, now).run();
  } else {
    ownerSet_->bind(1, id).bind(2, name).run();
  }
  return id;
}

void Store::retire(const std::string& name) {
  std::lock_guard lock(mutex_);
  retire_->bind(1, name).run();
}

void Store::setRating(std::int64_t version, double rating, double low, double high) {
  std::lock_guard lock(mutex_);
  rating_->bind(1, rating).bind(2, low).bind(3, high).bind(4, version).run();
}

void Store::addBattle(const StoredBattle& b) {
  std::lock_guard lock(mutex_);
  battleAdd_->bind(1, b.first)
      .bind(2, b.second)
      .bind(3, static_cast<std::int64_t>(b.number))
      .bind(4, rulesId_)
      .bind(5, static_cast<std::int64_t>(b.winner))
      .bind(6, static_cast<std::int64_t>(b.turns))
      .run();
  // Counted as it is committed; a battle there already changes nothing.
  added_ += sqlite3_changes(db_);
}

void Store::eachBattle(int upTo, const std::function<void(const StoredBattle&)>& seen) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT first, second, number, winner, turns FROM battles WHERE rules = ? AND number <= ?");
  s.bind(1, rulesId_).bind(2, static_cast<std::int64_t>(upTo));
  while (s.step()) {
    StoredBattle b;
    b.first = s.integer(0);
    b.second = s.integer(1);
    b.number = static_cast<int>(s.integer(2));
    b.winner = static_cast<int>(s.integer(3));
    b.turns = static_cast<std::uint32_t>(s.integer(4));
    seen(b);
  }
}

void Store::addGroup(const StoredGroup& g) {
  std::lock_guard lock(mutex_);
  groupAdd_->bind(1, g.members)
      .bind(2, static_cast<std::int64_t>(g.number))
      .bind(3, rulesId_)
      .bind(4, g.placings)
      .bind(5, g.won)
      .bind(6, static_cast<std::int64_t>(g.turns))
      .run();
}

void Store::eachGroup(const std::function<void(const StoredGroup&)>& seen) {
  std::lock_guard lock(mutex_);
  Statement s(db_, "SELECT members, number, placings, won, turns FROM groups WHERE rules = ?");
  s.bind(1, rulesId_);
  while (s.step()) {
    seen(StoredGroup{s.text(0), static_cast<int>(s.integer(1)), s.text(2), s.text(3),
                     static_cast<std::uint32_t>(s.integer(4))});
  }
}

std::optional<StoredBattle> Store::battle(std::int64_t id) {
  std::lock_guard lock(mutex_);
  battleGet_->bind(1, id);
  std::optional<StoredBattle> out;
  if (battleGet_->step()) {
    out = StoredBattle{battleGet_->integer(0),
                       battleGet_->integer(1),
                       battleGet_->integer(2),
                       static_cast<int>(battleGet_->integer(3)),
                       static_cast<int>(battleGet_->integer(4)),
                       static_cast<std::uint32_t>(battleGet_->integer(5))};
  }
  battleGet_->reset();
  return out;
}

std::vector<StoredBattle> Store::recentBattles(const std::vector<std::int64_t>& versions, int limit) {
  std::lock_guard lock(mutex_);
  // The battles of a version as first and as second, newest first, each
  // read backwards along its own index.
  std::vector<StoredBattle> out;
  for (const char* sql : {"SELECT id, first, second, number, winner, turns FROM battles INDEXED BY battles_first WHERE "
                          "first = ?2 AND rules = ?1 ORDER BY id DESC LIMIT ?3",
                          "SELECT id, first, second, number, winner, turns FROM battles INDEXED BY battles_second "
                          "WHERE second = ?2 AND rules = ?1 ORDER BY id DESC LIMIT ?3"}) {
    Statement s(db_, sql);
    for (std::int64_t v : versions) {
      s.bind(1, rulesId_).bind(2, v).bind(3, static_cast<std::int64_t>(limit));
      while (s.step()) {
        out.push_back({s.integer(0), s.integer(1), s.integer(2), static_cast<int>(s.integer(3)),
                       static_cast<int>(s.integer(4)), static_cast<std::uint32_t>(s.integer(5))});
      }
      s.reset();
    }
  }
  std::sort(out.begin(), out.end(), [](const StoredBattle& a, const StoredBattle& b) { return a.id > b.id; });
  if (out.size() > static_cast<std::size_t>(limit)) out.resize(static_cast<std::size_t>(limit));
  return out;
}

std::int64_t Store::battleCount() {
  std::lock_guard lock(mutex_);
  return battles_;
}

void Store::backup(const std::string& folder, const std::string& file) {
  const std::string path = databasePath(folder);
  if (!std::filesystem::exists(path)) throw StoreError(path + ": there is no hill here");
  sqlite3* from = nullptr;
  sqlite3* to = nullptr;
  auto close = [&] {
    sqlite3_close(from);
    sqlite3_close(to);
  };
  if (sqlite3_open_v2(path.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
      sqlite3_open_v2(file.c_str(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    const std::string message = sqlite3_errmsg(to ? to : from);
    close();
    throw StoreError(message);
  }
  sqlite3_busy_timeout(from, 5000);
  sqlite3_backup* copy = sqlite3_backup_init(to, "main", from, "main");
  if (!copy) {
    const std::string message = sqlite3_errmsg(to);
    close();
    throw StoreError(file + ": " + message);
  }
  // All pages in one step: the copy is of one moment of the database.
  const int rc = sqlite3_backup_step(copy, -1);
  sqlite3_backup_finish(copy);
  if (rc != SQLITE_DONE) {
    const std::string message = sqlite3_errstr(rc);
    close();
    throw StoreError(file + ": " + message);
  }
  close();
}

}  // namespace kelvors::hill
