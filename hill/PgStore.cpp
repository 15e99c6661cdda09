#include "hill/PgStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>
#include <unordered_map>

namespace kelvors::hill {

namespace {

// Names compared without case, as SQLite's NOCASE does: ASCII only, the
// same on every server whatever its locale.
std::string nameKey(const std::string& name) {
  std::string out = name;
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// Each step brings the schema from the version before to its own; a step
// once released is never changed, only followed by another.
const char* const Migrations[] = {
    R"(
CREATE TABLE settings(key TEXT PRIMARY KEY, value BIGINT NOT NULL);
CREATE TABLE rules(id BIGSERIAL PRIMARY KEY, seed BIGINT NOT NULL, max_turns BIGINT NOT NULL,
  barriers BIGINT NOT NULL, UNIQUE(seed, max_turns, barriers));
CREATE TABLE owners(name_key TEXT PRIMARY KEY, name TEXT NOT NULL, token_hash TEXT NOT NULL, current BIGINT,
  created BIGINT NOT NULL);
CREATE TABLE versions(id BIGINT PRIMARY KEY, name_key TEXT NOT NULL, name TEXT NOT NULL, version INTEGER NOT NULL,
  kind INTEGER NOT NULL, bytes BYTEA NOT NULL, published BOOLEAN NOT NULL, uploaded BIGINT NOT NULL,
  rating DOUBLE PRECISION, low DOUBLE PRECISION, high DOUBLE PRECISION, UNIQUE(name_key, version));
CREATE TABLE battles(id BIGSERIAL PRIMARY KEY, first BIGINT NOT NULL, second BIGINT NOT NULL, number INTEGER NOT NULL,
  rules BIGINT NOT NULL, winner SMALLINT NOT NULL, turns INTEGER NOT NULL, UNIQUE(first, second, number, rules));
CREATE INDEX battles_second ON battles(second, id);
)",
    R"(
ALTER TABLE battles ADD COLUMN batch BIGINT;
CREATE INDEX battles_batch ON battles(batch) WHERE batch IS NOT NULL;
CREATE TABLE workers(name TEXT PRIMARY KEY, program TEXT NOT NULL, started TIMESTAMPTZ NOT NULL DEFAULT now(),
  seen TIMESTAMPTZ NOT NULL DEFAULT now(), batches BIGINT NOT NULL DEFAULT 0, battles BIGINT NOT NULL DEFAULT 0,
  seconds DOUBLE PRECISION NOT NULL DEFAULT 0, refused TEXT);
CREATE TABLE batches(id BIGSERIAL PRIMARY KEY, items TEXT NOT NULL, battles INTEGER NOT NULL,
  state SMALLINT NOT NULL DEFAULT 0, worker TEXT, claim INTEGER NOT NULL DEFAULT 0, lease_until TIMESTAMPTZ,
  done_at TIMESTAMPTZ);
CREATE INDEX batches_open ON batches(id) WHERE state = 0;
CREATE INDEX batches_done ON batches(id) WHERE state = 1;
)",
    R"(
CREATE TABLE groups(id BIGSERIAL PRIMARY KEY, members TEXT NOT NULL, number INTEGER NOT NULL, rules BIGINT NOT NULL,
  placings TEXT NOT NULL, won TEXT NOT NULL, turns INTEGER NOT NULL, UNIQUE(members, number, rules));
)",
};
constexpr int MigrationCount = static_cast<int>(sizeof Migrations / sizeof Migrations[0]);

// Batch states.
constexpr int Done = 1, Collected = 2;

}  // namespace

bool isPostgresUri(const std::string& text) {
  return text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0;
}

std::string redactedUri(const std::string& uri) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(uri.c_str(), &error);
  if (!options) {
    PQfreemem(error);
    return "(a connection string that does not parse)";
  }
  std::string user, host, port, dbname;
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    if (!o->val) continue;
    const std::string key = o->keyword;
    if (key == "user") user = o->val;
    if (key == "host" || (key == "hostaddr" && host.empty())) host = o->val;
    if (key == "port") port = o->val;
    if (key == "dbname") dbname = o->val;
  }
  PQconninfoFree(options);
  std::string out = "postgresql://";
  if (!user.empty()) out += user + "@";
  out += host;
  if (!port.empty()) out += ":" + port;
  if (!dbname.empty()) out += "/" + dbname;
  return out;
}

PgParam::PgParam(double v) {
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  value = std::string(buffer, ec == std::errc() ? end : buffer);
}

PgResult::~PgResult() { PQclear(r_); }
int PgResult::rows() const { return PQntuples(r_); }
long long PgResult::affected() const {
  const char* n = PQcmdTuples(r_);
  return n && *n ? std::atoll(n) : 0;
}
bool PgResult::isNull(int row, int column) const { return PQgetisnull(r_, row, column) != 0; }
std::string PgResult::text(int row, int column) const {
  return std::string(PQgetvalue(r_, row, column), static_cast<std::size_t>(PQgetlength(r_, row, column)));
}
std::int64_t PgResult::integer(int row, int column) const { return std::atoll(PQgetvalue(r_, row, column)); }
double PgResult::real(int row, int column) const { return std::strtod(PQgetvalue(r_, row, column), nullptr); }
std::string PgResult::bytes(int row, int column) const {
  std::size_t size = 0;
  unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(r_, row, column)), &size);
  if (!raw) throw StoreError("a stored robot cannot be read");
  std::string out(reinterpret_cast<const char*>(raw), size);
  PQfreemem(raw);
  return out;
}

PgConnection::PgConnection(const std::string& uri) : uri_(uri) {
  conn_ = PQconnectdb(uri.c_str());
  if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
    const std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
    PQfinish(conn_);
    conn_ = nullptr;
    throw StoreError(redactedUri(uri) + ": " + message);
  }
  // Notices (a table there already, say) are not the operator's business.
  PQsetNoticeProcessor(
      conn_, [](void*, const char*) {}, nullptr);
}

PgConnection::~PgConnection() { PQfinish(conn_); }

bool PgConnection::broken() const { return PQstatus(conn_) != CONNECTION_OK; }

bool PgConnection::reconnect() {
  PQreset(conn_);
  prepared_.clear();
  return PQstatus(conn_) == CONNECTION_OK;
}

namespace {

PgResult checked(pg_conn* conn, PGresult* r, const char* what) {
  const ExecStatusType status = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    std::string message = r ? PQresultErrorMessage(r) : PQerrorMessage(conn);
    PQclear(r);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    throw StoreError(std::string(what) + ": " + message);
  }
  return PgResult(r);
}

}  // namespace

void PgConnection::exec(const std::string& sql) { checked(conn_, PQexec(conn_, sql.c_str()), "PostgreSQL"); }

PgResult PgConnection::run(const std::string& sql, const std::vector<PgParam>& params) {
  const auto found = std::find(prepared_.begin(), prepared_.end(), sql);
  const std::string name = "kelvors_" + std::to_string(found - prepared_.begin());
  if (found == prepared_.end()) {
    checked(conn_, PQprepare(conn_, name.c_str(), sql.c_str(), static_cast<int>(params.size()), nullptr), "prepare");
    prepared_.push_back(sql);
  }
  std::vector<const char*> values;
  std::vector<int> lengths, formats;
  for (const PgParam& p : params) {
    values.push_back(p.value ? p.value->data() : nullptr);
    lengths.push_back(p.value ? static_cast<int>(p.value->size()) : 0);
    formats.push_back(p.binary ? 1 : 0);
  }
  return checked(conn_,
                 PQexecPrepared(conn_, name.c_str(), static_cast<int>(params.size()), values.data(), lengths.data(),
                                formats.data(), 0),
                 "PostgreSQL");
}

std::string encodeItems(const std::vector<BatchItem>& items) {
  std::string out;
  for (const BatchItem& i : items) {
    if (!out.empty()) out += ';';
    out += std::to_string(i.first) + ',' + std::to_string(i.second) + ',' + std::to_string(i.from) + ',' +
           std::to_string(i.to);
  }
  return out;
}

std::optional<std::vector<BatchItem>> decodeItems(const std::string& text) {
  std::vector<BatchItem> out;
  const char* p = text.data();
  const char* end = p + text.size();
  while (p < end) {
    long long v[4];
    for (int k = 0; k < 4; ++k) {
      const auto [next, ec] = std::from_chars(p, end, v[k]);
      if (ec != std::errc()) return std::nullopt;
      p = next;
      if (k < 3) {
        if (p >= end || *p != ',') return std::nullopt;
        ++p;
      }
    }
    if (p < end) {
      if (*p != ';') return std::nullopt;
      ++p;
    }
    if (v[0] < 1 || v[1] <= v[0] || v[1] > 0xFFFFFFFFLL || v[2] < 1 || v[3] < v[2] || v[3] > 100000) {
      return std::nullopt;
    }
    out.push_back({v[0], v[1], static_cast<int>(v[2]), static_cast<int>(v[3])});
  }
  return out;
}

int PgStore::schemaVersion() { return MigrationCount; }

int PgStore::migrate(PgConnection& db) {
  db.exec("BEGIN");
  try {
    // One migration at a time, however many hills and workers start at once.
    db.exec("SELECT pg_advisory_xact_lock(4736219058)");
    db.exec("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)");
    PgResult r = db.run("SELECT COALESCE(MAX(version), 0) FROM schema_version");
    int version = static_cast<int>(r.integer(0, 0));
    if (version > MigrationCount) {
      throw StoreError("the database is of a newer hill (schema " + std::to_string(version) + ", this hill knows " +
                       std::to_string(MigrationCount) + ")");
    }
    for (; version < MigrationCount; ++version) db.exec(Migrations[version]);
    db.run("DELETE FROM schema_version");
    db.run("INSERT INTO schema_version(version) VALUES($1)", {version});
    db.exec("COMMIT");
    return version;
  } catch (...) {
    try {
      db.exec("ROLLBACK");
    } catch (...) {
    }
    throw;
  }
}

PgStore::PgStore(const std::string& uri, const HillSettings& settings)
    : db_(std::make_unique<PgConnection>(uri)), settings_(settings) {
  migrate(*db_);
  readSettings(true, settings);
}

PgStore::PgStore(const std::string& uri, Existing) : db_(std::make_unique<PgConnection>(uri)) {
  PgResult r = db_->run(
      "SELECT CASE WHEN to_regclass('schema_version') IS NULL THEN 0 ELSE (SELECT COALESCE(MAX(version), 0) FROM "
      "schema_version) END");
  const int version = static_cast<int>(r.integer(0, 0));
  if (version != MigrationCount) {
    throw StoreError("the database's schema is " + std::to_string(version) + ", this program's " +
                     std::to_string(MigrationCount) + ": run kelvors-hill migrate with the newest hill");
  }
  readSettings(false, settings_);
}

PgStore::~PgStore() = default;

void PgStore::readSettings(bool create, const HillSettings& settings) {
  transaction([&] {
    if (create) {
      // A new hill keeps the settings it was made with; later ones are read.
      for (const auto& [key, value] : {std::pair<const char*, std::int64_t>{"seed", settings.seed},
                                       {"max_turns", settings.maxTurns},
                                       {"barriers", settings.barriers}}) {
        db_->run("INSERT INTO settings(key, value) VALUES($1, $2) ON CONFLICT (key) DO NOTHING",
                 {std::string(key), value});
      }
    }
    PgResult get = db_->run("SELECT key, value FROM settings");
    bool seen = false;
    for (int i = 0; i < get.rows(); ++i) {
      const std::string key = get.text(i, 0);
      if (key == "seed") {
        settings_.seed = static_cast<std::uint32_t>(get.integer(i, 1));
        seen = true;
      }
      if (key == "max_turns") settings_.maxTurns = static_cast<std::uint32_t>(get.integer(i, 1));
      if (key == "barriers") settings_.barriers = static_cast<int>(get.integer(i, 1));
    }
    if (!seen) throw StoreError("no hill has been made in this database yet: start kelvors-hill serve on it first");
    const std::vector<PgParam> rule = {static_cast<std::int64_t>(settings_.seed),
                                       static_cast<std::int64_t>(settings_.maxTurns),
                                       static_cast<std::int64_t>(settings_.barriers)};
    if (create) {
      db_->run("INSERT INTO rules(seed, max_turns, barriers) VALUES($1, $2, $3) ON CONFLICT DO NOTHING", rule);
    }
    PgResult id = db_->run("SELECT id FROM rules WHERE seed = $1 AND max_turns = $2 AND barriers = $3", rule);
    if (id.rows() != 1) throw StoreError("the rules were not stored");
    rulesId_ = id.integer(0, 0);
  });
}

template <typename F>
auto PgStore::locked(F&& f) {
  std::lock_guard lock(mutex_);
  // A session lost between requests (the server restarted, say) is made
  // anew; one lost inside a transaction fails it.
  if (depth_ == 0 && db_->broken()) {
    if (!db_->reconnect()) throw StoreError("the connection to PostgreSQL is lost");
    if (!idleLimit_.empty())
      db_->run("SELECT set_config('idle_in_transaction_session_timeout', $1, false)", {idleLimit_});
  }
  return f();
}

void PgStore::transaction(const std::function<void()>& work) {
  locked([&] {
    if (depth_ > 0) {
      work();
      return;
    }
    db_->exec("BEGIN");
    ++depth_;
    try {
      work();
      db_->exec("COMMIT");
      --depth_;
    } catch (...) {
      --depth_;
      try {
        db_->exec("ROLLBACK");
      } catch (...) {
      }
      throw;
    }
  });
}

std::vector<StoredVersion> PgStore::versions() {
  return locked([&] {
    PgResult r = db_->run(
        "SELECT id, name, version, kind, bytes, published, uploaded, rating, low, high FROM versions ORDER BY id");
    std::vector<StoredVersion> out;
    for (int i = 0; i < r.rows(); ++i) {
      StoredVersion v;
      v.id = r.integer(i, 0);
      v.name = r.text(i, 1);
      v.version = static_cast<int>(r.integer(i, 2));
      v.kind = static_cast<int>(r.integer(i, 3));
      v.bytes = r.bytes(i, 4);
      v.published = r.text(i, 5) == "t";
      v.uploaded = r.integer(i, 6);
      if (!r.isNull(i, 7)) {
        v.rating = r.real(i, 7);
        v.low = r.real(i, 8);
        v.high = r.real(i, 9);
      }
      out.push_back(std::move(v));
    }
    return out;
  });
}

std::optional<StoredVersion> PgStore::versionById(std::int64_t id) {
  return locked([&]() -> std::optional<StoredVersion> {
    PgResult r = db_->run("SELECT id, name, version, kind, bytes FROM versions WHERE id = $1", {id});
    if (r.rows() != 1) return std::nullopt;
    StoredVersion v;
    v.id = r.integer(0, 0);
    v.name = r.text(0, 1);
    v.version = static_cast<int>(r.integer(0, 2));
    v.kind = static_cast<int>(r.integer(0, 3));
    v.bytes = r.bytes(0, 4);
    return v;
  });
}

std::vector<StoredOwner> PgStore::owners() {
  return locked([&] {
    PgResult r = db_->run("SELECT name, token_hash, current FROM owners ORDER BY name_key");
    std::vector<StoredOwner> out;
    for (int i = 0; i < r.rows(); ++i) {
      StoredOwner o{r.text(i, 0), r.text(i, 1), std::nullopt};
      if (!r.isNull(i, 2)) o.current = r.integer(i, 2);
      out.push_back(std::move(o));
    }
    return out;
  });
}

std::optional<StoredOwner> PgStore::owner(const std::string& name) {
  return locked([&]() -> std::optional<StoredOwner> {
    PgResult r = db_->run("SELECT name, token_hash, current FROM owners WHERE name_key = $1", {nameKey(name)});
    if (r.rows() == 0) return std::nullopt;
    StoredOwner o{r.text(0, 0), r.text(0, 1), std::nullopt};
    if (!r.isNull(0, 2)) o.current = r.integer(0, 2);
    return o;
  });
}

std::int64_t PgStore::addVersion(const std::string& name, const std::string& tokenHash, int kind,
                                 const std::string& bytes, bool published, std::int64_t now, int& version) {
  return locked([&] {
    // Ids are the versions' order of arrival, which the battles' seeds are
    // made of: no sequence, whose numbers a rolled back upload would skip.
    db_->run("LOCK TABLE versions IN EXCLUSIVE MODE");
    PgResult next = db_->run("SELECT COALESCE(MAX(id), 0) + 1 FROM versions");
    const std::int64_t id = next.integer(0, 0);
    PgResult max = db_->run("SELECT COALESCE(MAX(version), 0) FROM versions WHERE name_key = $1", {nameKey(name)});
    version = static_cast<int>(max.integer(0, 0)) + 1;
    db_->run(
        "INSERT INTO versions(id, name_key, name, version, kind, bytes, published, uploaded) VALUES($1, $2, $3, $4, "
        "$5, $6, $7, $8)",
        {id, nameKey(name), name, version, kind, PgParam::bytes(bytes), std::string(published ? "t" : "f"), now});
    if (version == 1) {
      db_->run("INSERT INTO owners(name_key, name, token_hash, current, created) VALUES($1, $2, $3, $4, $5)",
               {nameKey(name), name, tokenHash, id, now});
    } else {
      db_->run("UPDATE owners SET current = $1 WHERE name_key = $2", {id, nameKey(name)});
    }
    return id;
  });
}

void PgStore::retire(const std::string& name) {
  locked([&] { db_->run("UPDATE owners SET current = NULL WHERE name_key = $1", {nameKey(name)}); });
}

void PgStore::setRating(std::int64_t version, double rating, double low, double high) {
  locked([&] {
    db_->run("UPDATE versions SET rating = $1, low = $2, high = $3 WHERE id = $4", {rating, low, high, version});
  });
}

void PgStore::addBattle(const StoredBattle& b) {
  locked([&] {
    db_->run(
        "INSERT INTO battles(first, second, number, rules, winner, turns) VALUES($1, $2, $3, $4, $5, $6) ON CONFLICT "
        "DO NOTHING",
        {b.first, b.second, b.number, rulesId_, b.winner, static_cast<std::int64_t>(b.turns)});
  });
}

void PgStore::eachBattle(int upTo, const std::function<void(const StoredBattle&)>& seen) {
  locked([&] {
    PgResult r = db_->run("SELECT first, second, number, winner, turns FROM battles WHERE rules = $1 AND number <= $2",
                          {rulesId_, upTo});
    for (int i = 0; i < r.rows(); ++i) {
      StoredBattle b;
      b.first = r.integer(i, 0);
      b.second = r.integer(i, 1);
      b.number = static_cast<int>(r.integer(i, 2));
      b.winner = static_cast<int>(r.integer(i, 3));
      b.turns = static_cast<std::uint32_t>(r.integer(i, 4));
      seen(b);
    }
  });
}

void PgStore::addGroup(const StoredGroup& g) {
  locked([&] {
    db_->run(
        "INSERT INTO groups(members, number, rules, placings, won, turns) VALUES($1, $2, $3, $4, $5, $6) ON CONFLICT "
        "DO NOTHING",
        {g.members, g.number, rulesId_, g.placings, g.won, static_cast<std::int64_t>(g.turns)});
  });
}

void PgStore::eachGroup(const std::function<void(const StoredGroup&)>& seen) {
  locked([&] {
    PgResult r = db_->run("SELECT members, number, placings, won, turns FROM groups WHERE rules = $1", {rulesId_});
    for (int i = 0; i < r.rows(); ++i) {
      seen(StoredGroup{r.text(i, 0), static_cast<int>(r.integer(i, 1)), r.text(i, 2), r.text(i, 3),
                       static_cast<std::uint32_t>(r.integer(i, 4))});
    }
  });
}

namespace {

StoredBattle battleRow(const PgResult& r, int i) {
  return {r.integer(i, 0),
          r.integer(i, 1),
          r.integer(i, 2),
          static_cast<int>(r.integer(i, 3)),
          static_cast<int>(r.integer(i, 4)),
          static_cast<std::uint32_t>(r.integer(i, 5))};
}

}  // namespace

std::optional<StoredBattle> PgStore::battle(std::int64_t id) {
  return locked([&]() -> std::optional<StoredBattle> {
    PgResult r = db_->run("SELECT id, first, second, number, winner, turns FROM battles WHERE id = $1", {id});
    if (r.rows() == 0) return std::nullopt;
    return battleRow(r, 0);
  });
}

std::vector<StoredBattle> PgStore::recentBattles(const std::vector<std::int64_t>& versions, int limit) {
  return locked([&] {
    std::vector<StoredBattle> out;
    for (std::int64_t v : versions) {
      for (const char* sql :
           {"SELECT id, first, second, number, winner, turns FROM battles WHERE rules = $1 AND first = $2 ORDER BY id "
            "DESC LIMIT $3",
            "SELECT id, first, second, number, winner, turns FROM battles WHERE rules = $1 AND second = $2 ORDER BY "
            "id DESC LIMIT $3"}) {
        PgResult r = db_->run(sql, {rulesId_, v, limit});
        for (int i = 0; i < r.rows(); ++i) out.push_back(battleRow(r, i));
      }
    }
    std::sort(out.begin(), out.end(), [](const StoredBattle& a, const StoredBattle& b) { return a.id > b.id; });
    if (out.size() > static_cast<std::size_t>(limit)) out.resize(static_cast<std::size_t>(limit));
    return out;
  });
}

std::int64_t PgStore::battleCount() {
  return locked([&] { return db_->run("SELECT COUNT(*) FROM battles WHERE rules = $1", {rulesId_}).integer(0, 0); });
}

void PgStore::setLease(int seconds) {
  locked([&] {
    db_->run("INSERT INTO settings(key, value) VALUES('lease', $1) ON CONFLICT (key) DO UPDATE SET value = $1",
             {seconds});
  });
}

void PgStore::dropUncollected() {
  locked([&] { db_->run("DELETE FROM batches WHERE state <> $1", {Collected}); });
}

std::int64_t PgStore::postBatch(const std::vector<BatchItem>& items) {
  int battles = 0;
  for (const BatchItem& i : items) battles += i.to - i.from + 1;
  return locked([&] {
    return db_->run("INSERT INTO batches(items, battles) VALUES($1, $2) RETURNING id", {encodeItems(items), battles})
        .integer(0, 0);
  });
}

std::vector<DoneBatch> PgStore::doneBatches(int limit) {
  return locked([&] {
    PgResult r = db_->run("SELECT id, worker, items FROM batches WHERE state = $1 ORDER BY id LIMIT $2", {Done, limit});
    std::vector<DoneBatch> out;
    for (int i = 0; i < r.rows(); ++i) {
      auto items = decodeItems(r.text(i, 2));
      if (!items) throw StoreError("batch " + r.text(i, 0) + " is damaged");
      out.push_back({r.integer(i, 0), r.text(i, 1), std::move(*items)});
    }
    return out;
  });
}

std::vector<StoredBattle> PgStore::battlesOf(std::int64_t batch, const std::vector<BatchItem>& items) {
  std::size_t expected = 0;
  std::map<std::pair<std::int64_t, std::int64_t>, std::size_t> order;
  for (std::size_t k = 0; k < items.size(); ++k) {
    expected += static_cast<std::size_t>(items[k].to - items[k].from + 1);
    order[{items[k].first, items[k].second}] = k;
  }
  return locked([&] {
    std::vector<StoredBattle> out;
    // Usually every battle is the batch's own: one lookup of them all.
    {
      PgResult r = db_->run("SELECT id, first, second, number, winner, turns FROM battles WHERE batch = $1", {batch});
      for (int k = 0; k < r.rows(); ++k) out.push_back(battleRow(r, k));
    }
    const auto inItems = [&](const StoredBattle& b) {
      const auto it = order.find({b.first, b.second});
      return it != order.end() && b.number >= items[it->second].from && b.number <= items[it->second].to;
    };
    if (out.size() == expected && std::all_of(out.begin(), out.end(), inItems)) {
      std::sort(out.begin(), out.end(), [&](const StoredBattle& x, const StoredBattle& y) {
        const std::size_t a = order.at({x.first, x.second}), b = order.at({y.first, y.second});
        return a != b ? a < b : x.number < y.number;
      });
      return out;
    }
    // Some were stored by an earlier batch of the same pairs: a lookup of
    // the battles' key a pair.
    out.clear();
    for (const BatchItem& i : items) {
      PgResult r = db_->run(
          "SELECT id, first, second, number, winner, turns FROM battles WHERE first = $2 AND second = $3 AND number "
          "BETWEEN $4 AND $5 AND rules = $1 ORDER BY number",
          {rulesId_, i.first, i.second, i.from, i.to});
      for (int k = 0; k < r.rows(); ++k) out.push_back(battleRow(r, k));
    }
    return out;
  });
}

void PgStore::collect(std::int64_t batch) {
  locked([&] { db_->run("UPDATE batches SET state = $1 WHERE id = $2", {Collected, batch}); });
}

std::vector<std::int64_t> PgStore::refuse(const std::string& worker, const std::string& reason) {
  std::vector<std::int64_t> dropped;
  transaction([&] {
    db_->run("UPDATE workers SET refused = $2 WHERE name = $1", {worker, reason});
    PgResult r = db_->run("SELECT id FROM batches WHERE worker = $1", {worker});
    for (int i = 0; i < r.rows(); ++i) dropped.push_back(r.integer(i, 0));
    db_->run("DELETE FROM battles WHERE batch IN (SELECT id FROM batches WHERE worker = $1)", {worker});
    db_->run("DELETE FROM batches WHERE worker = $1", {worker});
  });
  return dropped;
}

void PgStore::limitIdleTransactions() {
  locked([&] {
    PgResult lease = db_->run("SELECT COALESCE((SELECT value FROM settings WHERE key = 'lease'), 60)");
    idleLimit_ = std::to_string(lease.integer(0, 0) * 1000);
    db_->run("SELECT set_config('idle_in_transaction_session_timeout', $1, false)", {idleLimit_});
  });
}

void PgStore::registerWorker(const std::string& name, const std::string& program) {
  locked([&] {
    db_->run(
        "INSERT INTO workers(name, program) VALUES($1, $2) ON CONFLICT (name) DO UPDATE SET program = $2, started = "
        "now(), seen = now()",
        {name, program});
  });
}

std::optional<std::string> PgStore::refusal(const std::string& worker) {
  return locked([&]() -> std::optional<std::string> {
    PgResult r = db_->run("SELECT refused FROM workers WHERE name = $1", {worker});
    if (r.rows() == 0 || r.isNull(0, 0)) return std::nullopt;
    return r.text(0, 0);
  });
}

std::optional<ClaimedBatch> PgStore::claim(const std::string& worker) {
  return locked([&]() -> std::optional<ClaimedBatch> {
    // The oldest open batch nobody holds, or whose holder's lease ran out;
    // rows another worker is claiming this instant are skipped, not waited
    // for.
    PgResult r = db_->run(
        "UPDATE batches b SET worker = $1, claim = b.claim + 1, lease_until = now() + make_interval(secs => "
        "COALESCE((SELECT value FROM settings WHERE key = 'lease'), 60)) FROM (SELECT id FROM batches WHERE state = "
        "0 AND (lease_until IS NULL OR lease_until < now()) ORDER BY id LIMIT 1 FOR UPDATE SKIP LOCKED) c WHERE b.id "
        "= c.id AND NOT EXISTS (SELECT 1 FROM workers WHERE name = $1 AND refused IS NOT NULL) RETURNING b.id, "
        "b.claim, b.items",
        {worker});
    if (r.rows() == 0) return std::nullopt;
    auto items = decodeItems(r.text(0, 2));
    if (!items) throw StoreError("batch " + r.text(0, 0) + " is damaged");
    return ClaimedBatch{r.integer(0, 0), static_cast<int>(r.integer(0, 1)), std::move(*items)};
  });
}

bool PgStore::complete(const std::string& worker, const ClaimedBatch& batch, const std::vector<StoredBattle>& battles,
                       double seconds) {
  bool held = false;
  transaction([&] {
    PgResult end = db_->run(
        "UPDATE batches SET state = 1, done_at = now() WHERE id = $1 AND claim = $2 AND worker = $3 AND state = 0 AND "
        "NOT EXISTS (SELECT 1 FROM workers WHERE name = $3 AND refused IS NOT NULL)",
        {batch.id, batch.claim, worker});
    if (end.affected() != 1) return;  // another worker has it now
    // All the batch's battles in one statement, as arrays.
    std::string first = "{", second = "{", number = "{", winner = "{", turns = "{";
    for (std::size_t i = 0; i < battles.size(); ++i) {
      const char* sep = i ? "," : "";
      first += sep + std::to_string(battles[i].first);
      second += sep + std::to_string(battles[i].second);
      number += sep + std::to_string(battles[i].number);
      winner += sep + std::to_string(battles[i].winner);
      turns += sep + std::to_string(battles[i].turns);
    }
    for (std::string* a : {&first, &second, &number, &winner, &turns}) *a += "}";
    db_->run(
        "INSERT INTO battles(first, second, number, rules, winner, turns, batch) SELECT f, s, n, $6, w, t, $7 FROM "
        "unnest($1::bigint[], $2::bigint[], $3::int[], $4::smallint[], $5::int[]) AS u(f, s, n, w, t) ON CONFLICT DO "
        "NOTHING",
        {first, second, number, winner, turns, rulesId_, batch.id});
    db_->run(
        "UPDATE workers SET seen = now(), batches = batches + 1, battles = battles + $2, seconds = seconds + $3 WHERE "
        "name = $1",
        {worker, static_cast<std::int64_t>(battles.size()), seconds});
    held = true;
  });
  return held;
}

std::vector<WorkerRow> PgStore::workers() {
  return locked([&] {
    PgResult r = db_->run(
        "SELECT name, program, COALESCE(refused, ''), batches, battles, seconds, EXTRACT(EPOCH FROM now() - seen), "
        "EXTRACT(EPOCH FROM now() - started) FROM workers ORDER BY name");
    std::vector<WorkerRow> out;
    for (int i = 0; i < r.rows(); ++i) {
      out.push_back({r.text(i, 0), r.text(i, 1), r.text(i, 2), r.integer(i, 3), r.integer(i, 4), r.real(i, 5),
                     r.real(i, 6), r.real(i, 7)});
    }
    return out;
  });
}

QueueRow PgStore::queue() {
  return locked([&] {
    QueueRow q;
    PgResult r = db_->run(
        "SELECT COUNT(*) FILTER (WHERE state = 0 AND (lease_until IS NULL OR lease_until < now())), COUNT(*) FILTER "
        "(WHERE state = 0 AND lease_until >= now()), COUNT(*) FILTER (WHERE state = 1), COUNT(*) FILTER (WHERE state "
        "= 2) FROM batches");
    q.open = r.integer(0, 0);
    q.claimed = r.integer(0, 1);
    q.done = r.integer(0, 2);
    q.collected = r.integer(0, 3);
    q.battles = db_->run("SELECT COUNT(*) FROM battles WHERE rules = $1", {rulesId_}).integer(0, 0);
    PgResult lease = db_->run("SELECT value FROM settings WHERE key = 'lease'");
    q.leaseSeconds = lease.rows() ? static_cast<double>(lease.integer(0, 0)) : 60;
    return q;
  });
}

}  // namespace kelvors::hill
