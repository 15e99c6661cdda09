#include "hill/Ladder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "files/RobotLocate.h"
#include "hill/Fight.h"
#include "hill/PgStore.h"
#include "hill/Rule.h"
#include "hill/Token.h"
#include "match/BattleRun.h"
#include "match/League.h"
#include "match/WorkerPool.h"

namespace kelvors::hill {

namespace {

using Clock = std::chrono::steady_clock;

std::string upper(std::string_view name) {
  std::string out(name);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

// A battle of five as the store keeps it: its members (the group's key
// without its number), its number, each seat's placing and whether it won,
// and its turns.
StoredGroup storedGroup(std::string key, int number, const match::BattleOutcome& outcome) {
  StoredGroup g;
  g.members = std::move(key);
  g.members.resize(g.members.rfind('/'));
  g.number = number;
  for (const match::RobotOutcome& r : outcome.robots) {
    if (!g.placings.empty()) {
      g.placings += ',';
      g.won += ',';
    }
    g.placings += std::to_string(r.placing);
    g.won += r.won ? '1' : '0';
  }
  g.turns = outcome.turns;
  return g;
}

// The league's own mix, so that the hill's intervals are the league's.
std::uint64_t mix(std::uint64_t z) {
  z += 0x9E3779B97F4A7C15ull;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Battles of a pair fought together, so that the robots are copied once.
struct Unit {
  // A battle of five instead, of the draw `draw`.
  bool group = false;
  std::uint64_t draw = 0;
  int number = 0;
  std::vector<std::int64_t> members;
  std::vector<const Robot*> robots;
  match::BattleOutcome outcome;
  std::int64_t first = 0, second = 0;
  int from = 1;  // the first battle number to fight
  const Robot* a = nullptr;
  const Robot* b = nullptr;
  std::vector<StoredBattle> fought;
};

}  // namespace

const Standing* Standings::find(std::string_view name) const {
  const auto it = byName.find(upper(name));
  return it == byName.end() ? nullptr : &robots[static_cast<std::size_t>(it->second)];
}

int Standings::indexOf(std::string_view name) const {
  const auto it = byName.find(upper(name));
  return it == byName.end() ? -1 : it->second;
}

const PairingRow* Standings::pairing(int robot, int opponent) const {
  for (const PairingRow& row : pairings[static_cast<std::size_t>(robot)]) {
    if (row.opponent == opponent) return &row;
  }
  return nullptr;
}

std::vector<Standings::Problem> Standings::problems(int robot, int count) const {
  const int n = static_cast<int>(robots.size());
  // Score lookups through a dense row for each robot involved.
  auto row = [&](int r) {
    std::vector<const PairingRow*> dense(static_cast<std::size_t>(n), nullptr);
    for (const PairingRow& p : pairings[static_cast<std::size_t>(r)]) dense[static_cast<std::size_t>(p.opponent)] = &p;
    return dense;
  };
  // The robots rated nearest, up to ten.
  std::vector<int> others;
  for (int i = 0; i < n; ++i) {
    if (i != robot) others.push_back(i);
  }
  const double own = robots[static_cast<std::size_t>(robot)].rating.rating;
  std::sort(others.begin(), others.end(), [&](int x, int y) {
    return std::abs(robots[static_cast<std::size_t>(x)].rating.rating - own) <
           std::abs(robots[static_cast<std::size_t>(y)].rating.rating - own);
  });
  if (others.size() > 10) others.resize(10);
  std::vector<std::vector<const PairingRow*>> near;
  for (int o : others) near.push_back(row(o));

  std::vector<Problem> out;
  for (const PairingRow& p : pairings[static_cast<std::size_t>(robot)]) {
    double sum = 0;
    int seen = 0;
    for (std::size_t k = 0; k < others.size(); ++k) {
      if (others[k] == p.opponent) continue;
      if (const PairingRow* q = near[k][static_cast<std::size_t>(p.opponent)]) {
        sum += q->score();
        ++seen;
      }
    }
    if (seen == 0) continue;
    const double expected = sum / seen;
    // Only a real gap is a problem: a tenth of the battles.
    if (expected - p.score() >= 10.0) out.push_back({p.opponent, p.score(), expected});
  }
  std::sort(out.begin(), out.end(),
            [](const Problem& x, const Problem& y) { return x.expected - x.score > y.expected - y.score; });
  if (out.size() > static_cast<std::size_t>(count)) out.resize(static_cast<std::size_t>(count));
  return out;
}

Ladder::Ladder(Storage& store, const LadderOptions& options) : store_(store), options_(options) {
  for (StoredVersion& v : store_.versions()) {
    std::string error;
    std::optional<Robot> robot = robotFromBytes(static_cast<RobotFileKind>(v.kind), v.bytes, v.name, error);
    // Every version passed the rule when it came; one that no longer loads
    // (a reader grown stricter) stays in the history but fights no more.
    if (!robot) {
      std::fprintf(stderr, "kelvors-hill: %s version %d no longer loads: %s\n", v.name.c_str(), v.version,
                   error.c_str());
      continue;
    }
    const std::int64_t id = v.id;
    versionsByName_[upper(v.name)].push_back(id);
    entries_.emplace(id, Entry{std::move(v), std::move(*robot)});
  }
  for (const StoredOwner& o : store_.owners()) {
    if (o.current && entries_.count(*o.current)) current_[upper(o.name)] = *o.current;
  }
  std::vector<std::int64_t> ids;
  for (const auto& [name, id] : current_) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    for (std::size_t j = i + 1; j < ids.size(); ++j) tallies_[key(ids[i], ids[j])] = {};
  }
  recount({});
  redrawGroups();
  snapshot_ = std::make_shared<Standings>();
  fighter_ = std::thread([this] { fightLoop(); });
  rater_ = std::thread([this] { rateLoop(); });
}

Ladder::~Ladder() { stop(); }

void Ladder::recount(const std::set<std::uint64_t>& out) {
  for (auto& [k, t] : tallies_) t = {};
  store_.eachBattle(options_.battles, [&](const StoredBattle& b) {
    const auto it = tallies_.find(key(b.first, b.second));
    if (it == tallies_.end()) return;
    if (b.winner == 1) {
      ++it->second.wins;
    } else if (b.winner == 2) {
      ++it->second.losses;
    } else {
      ++it->second.draws;
    }
  });
  store_.eachGroup([&](const StoredGroup& g) {
    GroupResult r;
    std::size_t at = 0;
    for (const std::string* field : {&g.placings, &g.won}) {
      std::size_t start = 0;
      while (start <= field->size()) {
        const std::size_t end = std::min(field->find(',', start), field->size());
        const int v = std::atoi(field->substr(start, end - start).c_str());
        if (at == 0) {
          r.placing.push_back(v);
        } else {
          r.won.push_back(v != 0);
        }
        start = end + 1;
      }
      ++at;
    }
    groupResults_[g.members + "/" + std::to_string(g.number)] = std::move(r);
  });
  // The oldest uploads' battles first, as they came.
  std::vector<std::uint64_t> open;
  pending_ = 0;
  for (const auto& [k, t] : tallies_) {
    if (t.done() < options_.battles) {
      if (!out.count(k)) open.push_back(k);
      pending_ += options_.battles - t.done();
    }
  }
  std::sort(open.begin(), open.end(), [](std::uint64_t x, std::uint64_t y) {
    return std::pair(x & 0xFFFFFFFFu, x >> 32) < std::pair(y & 0xFFFFFFFFu, y >> 32);
  });
  queue_.assign(open.begin(), open.end());
  // The battles of five of the current draw still to fight.
  for (const Group& g : groups_) {
    if (!g.fought) ++pending_;
  }
}

void Ladder::stop() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  work_.notify_all();
  rateWake_.notify_all();
  idle_.notify_all();
  if (fighter_.joinable()) fighter_.join();
  if (rater_.joinable()) rater_.join();
}

std::uint32_t Ladder::battleSeed(std::int64_t first, std::int64_t second, int number) const {
  return hillBattleSeed(store_.settings().seed, first, second, number);
}

void Ladder::noteGroup(std::uint64_t draw, int number, const std::vector<std::int64_t>& members,
                       const match::BattleOutcome& outcome) {
  GroupResult r;
  for (const match::RobotOutcome& o : outcome.robots) {
    r.placing.push_back(o.placing);
    r.won.push_back(o.won);
  }
  groupResults_[groupKey(members, number)] = r;
  Group& g = groups_[static_cast<std::size_t>(number)];
  // Counted only while its draw is the current one, and once.
  if (draw == draw_ && !g.fought) {
    g.fought = true;
    g.result = std::move(r);
    --pending_;
  }
}

std::string Ladder::groupKey(const std::vector<std::int64_t>& members, int number) {
  std::string key;
  for (std::int64_t m : members) {
    if (!key.empty()) key += ',';
    key += std::to_string(m);
  }
  return key + "/" + std::to_string(number);
}

void Ladder::redrawGroups() {
  for (const Group& g : groups_) {
    if (!g.fought) --pending_;
  }
  groups_.clear();
  groupQueue_.clear();
  ++draw_;
  std::vector<std::int64_t> ids;
  for (const auto& [name, id] : current_) ids.push_back(id);
  std::sort(ids.begin(), ids.end());
  if (ids.size() < 2) return;
  for (int number = 0; number < options_.groups; ++number) {
    Group g;
    for (int m : match::leagueGroup(static_cast<int>(ids.size()), store_.settings().seed, number)) {
      g.members.push_back(ids[static_cast<std::size_t>(m)]);
    }
    if (const auto it = groupResults_.find(groupKey(g.members, number)); it != groupResults_.end()) {
      g.fought = true;
      g.result = it->second;
    } else {
      ++pending_;
      groupQueue_.push_back({draw_, number});
    }
    groups_.push_back(std::move(g));
  }
}

void Ladder::addPairsOf(std::int64_t id) {
  for (const auto& [name, other] : current_) {
    if (other == id) continue;
    const std::uint64_t k = key(std::min(id, other), std::max(id, other));
    tallies_[k] = {};
    queue_.push_back(k);
    pending_ += options_.battles;
  }
}

void Ladder::dropPairsOf(std::int64_t id) {
  for (const auto& [name, other] : current_) {
    if (other == id) continue;
    const auto it = tallies_.find(key(std::min(id, other), std::max(id, other)));
    if (it == tallies_.end()) continue;
    pending_ -= std::max(options_.battles - it->second.done(), 0);
    tallies_.erase(it);
  }
}

UploadResult Ladder::upload(const std::string& name, const std::string& token, int kind, const std::string& bytes,
                            bool publish) {
  UploadResult result;
  result.name = name;
  if (std::string problem = hillNameProblem(name); !problem.empty()) {
    result.status = UploadStatus::Refused;
    result.error = problem;
    return result;
  }
  std::lock_guard uploadLock(uploads_);
  // The owner's token first: a name that is taken is nobody else's business.
  const std::optional<StoredOwner> owner = store_.owner(name);
  if (owner && token.empty()) {
    result.status = UploadStatus::NoToken;
    return result;
  }
  if (owner && !sameHash(hashToken(token), owner->tokenHash)) {
    result.status = UploadStatus::WrongToken;
    return result;
  }
  RuleVerdict verdict = checkForHill(static_cast<RobotFileKind>(kind), bytes, name);
  result.findings = verdict.findings;
  if (!verdict.robot) {
    result.status = UploadStatus::Refused;
    result.error = verdict.error;
    return result;
  }
  std::string tokenHash;
  if (owner) {
    result.name = owner->name;  // as first spelt
    tokenHash = owner->tokenHash;
  } else {
    result.token = makeToken();
    tokenHash = hashToken(result.token);
  }
  {
    std::lock_guard lock(mutex_);
    const long long others = static_cast<long long>(current_.size()) - (current_.count(upper(name)) ? 1 : 0);
    if (pending_ + others * options_.battles + options_.groups > options_.maxPending) {
      result.status = UploadStatus::Full;
      result.token.clear();
      return result;
    }
  }
  const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  std::int64_t id = 0;
  int version = 0;
  try {
    store_.transaction([&] { id = store_.addVersion(result.name, tokenHash, kind, bytes, publish, now, version); });
  } catch (const StoreError& e) {
    result.status = UploadStatus::Failed;
    result.error = e.what();
    result.token.clear();
    return result;
  }
  // Named as the hill first spelt the name, as it fights after a restart.
  std::string error;
  std::optional<Robot> named = robotFromBytes(static_cast<RobotFileKind>(kind), bytes, result.name, error);
  Robot robot = named ? std::move(*named) : std::move(*verdict.robot);
  {
    std::lock_guard lock(mutex_);
    StoredVersion stored{id, result.name, version, kind, bytes, publish, now, {}, {}, {}};
    entries_.emplace(id, Entry{std::move(stored), std::move(robot)});
    const std::string upperName = upper(result.name);
    versionsByName_[upperName].push_back(id);
    if (const auto it = current_.find(upperName); it != current_.end()) {
      dropPairsOf(it->second);
      current_.erase(it);
    }
    current_[upperName] = id;
    addPairsOf(id);
    redrawGroups();
    generation_.fetch_add(1);
  }
  work_.notify_all();
  rateWake_.notify_all();
  result.version = version;
  result.status = owner ? UploadStatus::Replaced : UploadStatus::Created;
  return result;
}

RetireStatus Ladder::retire(const std::string& name, const std::string& token) {
  std::lock_guard uploadLock(uploads_);
  const std::optional<StoredOwner> owner = store_.owner(name);
  if (!owner || !owner->current) return RetireStatus::Unknown;
  if (token.empty()) return RetireStatus::NoToken;
  if (!sameHash(hashToken(token), owner->tokenHash)) return RetireStatus::WrongToken;
  try {
    store_.transaction([&] { store_.retire(owner->name); });
  } catch (const StoreError&) {
    return RetireStatus::Failed;
  }
  {
    std::lock_guard lock(mutex_);
    if (const auto it = current_.find(upper(owner->name)); it != current_.end()) {
      dropPairsOf(it->second);
      current_.erase(it);
    }
    redrawGroups();
    generation_.fetch_add(1);
    if (pending_ == 0) idle_.notify_all();
  }
  rateWake_.notify_all();
  return RetireStatus::Retired;
}

long long Ladder::pending() const {
  std::lock_guard lock(mutex_);
  return pending_;
}

std::int64_t Ladder::battlesStored() { return store_.battleCount(); }

std::optional<VersionInfo> Ladder::version(std::int64_t id) const {
  std::lock_guard lock(mutex_);
  const auto it = entries_.find(id);
  if (it == entries_.end()) return std::nullopt;
  const StoredVersion& v = it->second.stored;
  VersionInfo info{v.id, v.name, v.version, v.kind, v.bytes, v.published, v.uploaded, v.rating, v.low, v.high, false};
  const auto c = current_.find(upper(v.name));
  info.current = c != current_.end() && c->second == id;
  return info;
}

std::vector<VersionInfo> Ladder::versionsOf(const std::string& name) const {
  std::vector<std::int64_t> ids;
  {
    std::lock_guard lock(mutex_);
    if (const auto it = versionsByName_.find(upper(name)); it != versionsByName_.end()) ids = it->second;
  }
  std::vector<VersionInfo> out;
  for (std::int64_t id : ids) {
    if (auto v = version(id)) out.push_back(std::move(*v));
  }
  return out;
}

bool Ladder::waitIdle(double seconds) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return pending_ == 0 || stopping_; }) &&
         pending_ == 0;
}

void Ladder::fightLoop() {
  if (options_.queue) {
    queueLoop();
    return;
  }
  const int perPair = options_.battles;
  // Enough battles between commits that a commit costs little beside them,
  // few enough that the standings move while a big upload is fought.
  const long long chunk = std::max<long long>(2000, 4LL * options_.jobs * perPair);
  for (;;) {
    std::vector<Unit> units;
    {
      std::unique_lock lock(mutex_);
      work_.wait(lock, [&] { return stopping_ || !queue_.empty() || !groupQueue_.empty(); });
      if (stopping_) return;
      long long taken = 0;
      while (!queue_.empty() && taken < chunk) {
        const std::uint64_t k = queue_.front();
        queue_.pop_front();
        const auto it = tallies_.find(k);
        if (it == tallies_.end() || it->second.done() >= perPair) continue;
        Unit u;
        u.first = static_cast<std::int64_t>(k >> 32);
        u.second = static_cast<std::int64_t>(k & 0xFFFFFFFFu);
        u.from = it->second.done() + 1;
        // Entries are never removed, so the records stay where they are.
        u.a = &entries_.at(u.first).robot;
        u.b = &entries_.at(u.second).robot;
        taken += perPair - u.from + 1;
        units.push_back(std::move(u));
      }
      while (!groupQueue_.empty() && taken < chunk) {
        const auto [draw, number] = groupQueue_.front();
        groupQueue_.pop_front();
        if (draw != draw_ || groups_[static_cast<std::size_t>(number)].fought) continue;
        Unit u;
        u.group = true;
        u.draw = draw;
        u.number = number;
        u.members = groups_[static_cast<std::size_t>(number)].members;
        for (std::int64_t m : u.members) u.robots.push_back(&entries_.at(m).robot);
        ++taken;
        units.push_back(std::move(u));
      }
    }
    if (units.empty()) continue;

    const HillSettings& settings = store_.settings();
    match::ArenaOptions arena;
    arena.maxTurns = settings.maxTurns;
    arena.barriers = settings.barriers;
    match::runOnWorkers(units.size(), options_.jobs, [&](match::Workbench& bench, std::size_t i) {
      Unit& u = units[i];
      if (u.group) {
        std::vector<Robot> fighters;
        for (const Robot* r : u.robots) fighters.push_back(*r);
        // The league's seed for its battle of five of this number.
        u.outcome = match::runSeededBattle(*bench.state, *bench.machine, fighters, arena, u.number + 1,
                                           match::leagueSeed(settings.seed, 2, u.number, u.number + 1));
        return;
      }
      u.fought = fightPair(bench, settings, *u.a, *u.b, u.first, u.second, u.from, perPair);
    });

    bool stored = false;
    while (!stored) {
      try {
        store_.transaction([&] {
          for (const Unit& u : units) {
            for (const StoredBattle& b : u.fought) store_.addBattle(b);
            if (!u.group) continue;
            store_.addGroup(storedGroup(groupKey(u.members, u.number), u.number, u.outcome));
          }
        });
        stored = true;
      } catch (const StoreError& e) {
        // A full disk, say: keep the battles and try again, slowly.
        std::fprintf(stderr, "kelvors-hill: battles not stored, trying again: %s\n", e.what());
        std::unique_lock lock(mutex_);
        if (work_.wait_for(lock, std::chrono::seconds(2), [&] { return stopping_; })) return;
      }
    }
    {
      std::lock_guard lock(mutex_);
      for (const Unit& u : units) {
        if (u.group) {
          noteGroup(u.draw, u.number, u.members, u.outcome);
          continue;
        }
        const auto it = tallies_.find(key(u.first, u.second));
        // A version replaced meanwhile took its pairs' pending battles along.
        if (it == tallies_.end() || it->second.done() != u.from - 1) continue;
        for (const StoredBattle& b : u.fought) {
          if (b.winner == 1) {
            ++it->second.wins;
          } else if (b.winner == 2) {
            ++it->second.losses;
          } else {
            ++it->second.draws;
          }
        }
        pending_ -= static_cast<long long>(u.fought.size());
      }
      generation_.fetch_add(1);
      if (pending_ == 0) idle_.notify_all();
    }
    rateWake_.notify_all();
  }
}

bool Ladder::verifyBatch(const std::vector<BatchItem>& items, const std::vector<StoredBattle>& stored) {
  std::vector<const Robot*> firsts, seconds;
  {
    std::lock_guard lock(mutex_);
    for (const BatchItem& i : items) {
      const auto a = entries_.find(i.first);
      const auto b = entries_.find(i.second);
      if (a == entries_.end() || b == entries_.end()) return false;
      firsts.push_back(&a->second.robot);
      seconds.push_back(&b->second.robot);
    }
  }
  std::vector<std::vector<StoredBattle>> fought(items.size());
  match::runOnWorkers(items.size(), options_.jobs, [&](match::Workbench& bench, std::size_t i) {
    fought[i] = fightPair(bench, store_.settings(), *firsts[i], *seconds[i], items[i].first, items[i].second,
                          items[i].from, items[i].to);
  });
  std::size_t k = 0;
  for (const std::vector<StoredBattle>& pair : fought) {
    for (const StoredBattle& b : pair) {
      if (k >= stored.size()) return false;
      const StoredBattle& s = stored[k++];
      if (s.first != b.first || s.second != b.second || s.number != b.number || s.winner != b.winner ||
          s.turns != b.turns) {
        return false;
      }
    }
  }
  return k == stored.size();
}

bool Ladder::fightGroupsHere() {
  struct Fought {
    std::uint64_t draw = 0;
    int number = 0;
    std::vector<std::int64_t> members;
    std::vector<const Robot*> robots;
    match::BattleOutcome outcome;
  };
  std::vector<Fought> units;
  {
    std::lock_guard lock(mutex_);
    while (!groupQueue_.empty()) {
      const auto [draw, number] = groupQueue_.front();
      groupQueue_.pop_front();
      if (draw != draw_ || groups_[static_cast<std::size_t>(number)].fought) continue;
      Fought u{draw, number, groups_[static_cast<std::size_t>(number)].members, {}, {}};
      for (std::int64_t m : u.members) u.robots.push_back(&entries_.at(m).robot);
      units.push_back(std::move(u));
    }
  }
  if (units.empty()) return false;
  const HillSettings& settings = store_.settings();
  match::ArenaOptions arena;
  arena.maxTurns = settings.maxTurns;
  arena.barriers = settings.barriers;
  match::runOnWorkers(units.size(), options_.jobs, [&](match::Workbench& bench, std::size_t i) {
    Fought& u = units[i];
    std::vector<Robot> fighters;
    for (const Robot* r : u.robots) fighters.push_back(*r);
    u.outcome = match::runSeededBattle(*bench.state, *bench.machine, fighters, arena, u.number + 1,
                                       match::leagueSeed(settings.seed, 2, u.number, u.number + 1));
  });
  try {
    store_.transaction([&] {
      for (const Fought& u : units) {
        store_.addGroup(storedGroup(groupKey(u.members, u.number), u.number, u.outcome));
      }
    });
  } catch (const StoreError&) {
    // Fought again on the next round.
    std::lock_guard lock(mutex_);
    for (const Fought& u : units) groupQueue_.push_back({u.draw, u.number});
    throw;
  }
  std::lock_guard lock(mutex_);
  for (const Fought& u : units) {
    noteGroup(u.draw, u.number, u.members, u.outcome);
  }
  generation_.fetch_add(1);
  if (pending_ == 0) idle_.notify_all();
  rateWake_.notify_all();
  return true;
}

void Ladder::queueLoop() {
  PgStore& q = *options_.queue;
  const int perPair = options_.battles;
  const int pairsPerBatch = std::max(1, options_.batch / perPair);
  // Batches out with the workers, and the pairs they hold.
  std::map<std::int64_t, std::vector<BatchItem>> posted;
  auto outPairs = [&] {
    std::set<std::uint64_t> out;
    for (const auto& [id, items] : posted) {
      for (const BatchItem& i : items) out.insert(key(i.first, i.second));
    }
    return out;
  };
  auto pause = [&](double seconds) {
    std::unique_lock lock(mutex_);
    return work_.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return stopping_; });
  };
  try {
    // What an earlier run left with the workers is posted again; what they
    // stored of it is counted already.
    q.dropUncollected();
  } catch (const StoreError& e) {
    std::fprintf(stderr, "kelvors-hill: the queue cannot be cleared: %s\n", e.what());
  }
  for (;;) {
    bool busy = false;
    std::vector<std::vector<BatchItem>> batches;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
      while (!queue_.empty() && posted.size() + batches.size() < static_cast<std::size_t>(options_.outstanding)) {
        std::vector<BatchItem> items;
        while (!queue_.empty() && static_cast<int>(items.size()) < pairsPerBatch) {
          const std::uint64_t k = queue_.front();
          queue_.pop_front();
          const auto it = tallies_.find(k);
          if (it == tallies_.end() || it->second.done() >= perPair) continue;
          items.push_back({static_cast<std::int64_t>(k >> 32), static_cast<std::int64_t>(k & 0xFFFFFFFFu),
                           it->second.done() + 1, perPair});
        }
        if (!items.empty()) batches.push_back(std::move(items));
      }
    }
    try {
      // Battles of five are few and drawn again whenever robots come and
      // go: the server fights them itself.
      if (fightGroupsHere()) busy = true;
      for (std::size_t b = 0; b < batches.size(); ++b) {
        const std::int64_t id = q.postBatch(batches[b]);
        posted[id] = std::move(batches[b]);
        busy = true;
      }
      batches.clear();

      for (const DoneBatch& done : q.doneBatches(500)) {
        busy = true;
        posted.erase(done.id);
        const std::vector<StoredBattle> stored = q.battlesOf(done.id, done.items);
        // A battle is exact: the same seed gives the same result on every
        // machine. A sample is fought again here; a worker whose result
        // differs is refused and all it stored is fought again.
        const std::uint64_t draw =
            mix(static_cast<std::uint64_t>(done.id) ^ (static_cast<std::uint64_t>(store_.settings().seed) << 32)) %
            10000;
        if (static_cast<double>(draw) < options_.verify * 100 && !verifyBatch(done.items, stored)) {
          std::fprintf(stderr, "kelvors-hill: worker %s gave results that differ in batch %lld: refused\n",
                       done.worker.c_str(), static_cast<long long>(done.id));
          for (std::int64_t id :
               q.refuse(done.worker, "its results differ from the hill's in batch " + std::to_string(done.id))) {
            posted.erase(id);
          }
          std::lock_guard lock(mutex_);
          recount(outPairs());
          generation_.fetch_add(1);
          break;  // the batches listed may be gone
        }
        {
          std::lock_guard lock(mutex_);
          for (const BatchItem& i : done.items) {
            const auto it = tallies_.find(key(i.first, i.second));
            // A version replaced meanwhile, or the pair counted already.
            if (it == tallies_.end() || it->second.done() != i.from - 1) continue;
            Tally add;
            for (const StoredBattle& b : stored) {
              if (b.first != i.first || b.second != i.second || b.number < i.from || b.number > i.to) continue;
              if (b.winner == 1) {
                ++add.wins;
              } else if (b.winner == 2) {
                ++add.losses;
              } else {
                ++add.draws;
              }
            }
            if (add.done() != i.to - i.from + 1) continue;
            it->second.wins += add.wins;
            it->second.losses += add.losses;
            it->second.draws += add.draws;
            pending_ -= add.done();
          }
          generation_.fetch_add(1);
          if (pending_ == 0) idle_.notify_all();
        }
        rateWake_.notify_all();
        q.collect(done.id);
      }
    } catch (const StoreError& e) {
      // PostgreSQL away, say: what was not posted goes back to the queue.
      std::fprintf(stderr, "kelvors-hill: the queue failed, trying again: %s\n", e.what());
      {
        std::lock_guard lock(mutex_);
        for (const auto& items : batches) {
          for (const BatchItem& i : items) queue_.push_front(key(i.first, i.second));
        }
      }
      if (pause(2)) return;
      continue;
    }
    if (!busy && pause(0.2)) return;
  }
}

void Ladder::rateLoop() {
  auto last = Clock::now() - std::chrono::hours(1);
  double cost = 0;
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // While battles run, rate at most every half second, or less often
      // when rating takes long, so that battles keep most of the time.
      const auto gap = std::chrono::duration<double>(std::max(0.5, 2 * cost));
      rateWake_.wait_for(lock, std::chrono::seconds(1), [&] {
        if (stopping_) return true;
        std::lock_guard snap(snapshotMutex_);
        const bool stale = snapshot_->generation != generation_.load();
        return stale && (pending_ == 0 || Clock::now() - last >= gap);
      });
      if (stopping_) return;
      std::lock_guard snap(snapshotMutex_);
      if (snapshot_->generation == generation_.load()) continue;
      if (pending_ != 0 && Clock::now() - last < gap) continue;
    }
    const auto start = Clock::now();
    rate();
    last = Clock::now();
    cost = std::chrono::duration<double>(last - start).count();
  }
}

std::shared_ptr<const Standings> Ladder::standings() {
  const long long waiting = pending();
  {
    std::lock_guard snap(snapshotMutex_);
    if (snapshot_->generation == generation_.load() || waiting != 0) return snapshot_;
  }
  // Everything is fought but not yet rated: rate now rather than answer
  // with standings that miss battles.
  return rate();
}

std::shared_ptr<const Standings> Ladder::rate() {
  std::lock_guard rating(rateMutex_);
  {
    std::lock_guard snap(snapshotMutex_);
    if (snapshot_->generation == generation_.load()) return snapshot_;
  }
  auto s = std::make_shared<Standings>();
  std::vector<match::PairTally> pairs;
  std::vector<std::int64_t> ids;
  std::vector<Group> groups;
  {
    std::lock_guard lock(mutex_);
    s->generation = generation_.load();
    s->pending = pending_;
    for (const auto& [name, id] : current_) ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    for (std::int64_t id : ids) {
      const StoredVersion& v = entries_.at(id).stored;
      Standing st;
      st.versionId = id;
      st.name = v.name;
      st.version = v.version;
      st.uploaded = v.uploaded;
      st.published = v.published;
      s->byName[upper(v.name)] = static_cast<int>(s->robots.size());
      s->robots.push_back(std::move(st));
    }
    // Pairs in the league's order: (0,1), (0,2), ..., (1,2), ...
    for (std::size_t i = 0; i < ids.size(); ++i) {
      for (std::size_t j = i + 1; j < ids.size(); ++j) {
        const auto it = tallies_.find(key(ids[i], ids[j]));
        if (it == tallies_.end() || it->second.done() == 0) continue;
        match::PairTally t;
        t.first = static_cast<int>(i);
        t.second = static_cast<int>(j);
        t.wins = it->second.wins;
        t.losses = it->second.losses;
        t.draws = it->second.draws;
        pairs.push_back(t);
      }
    }
    for (const Group& g : groups_) {
      if (g.fought) groups.push_back(g);
    }
  }
  const int n = static_cast<int>(ids.size());
  match::RatingOptions options;
  options.bootstrapSamples = options_.bootstrap;
  options.seed = mix(static_cast<std::uint64_t>(store_.settings().seed) ^ 0xB0075791ull);
  // The battle threads' share: rating runs while they wait for work, or
  // between their chunks.
  options.jobs = options_.jobs;
  s->pairings.resize(static_cast<std::size_t>(n));
  std::vector<int> met(static_cast<std::size_t>(n), 0), beaten(static_cast<std::size_t>(n), 0);
  for (const match::PairTally& t : pairs) {
    const int w = static_cast<int>(t.wins), l = static_cast<int>(t.losses), d = static_cast<int>(t.draws);
    s->pairings[static_cast<std::size_t>(t.first)].push_back({t.second, w, l, d});
    s->pairings[static_cast<std::size_t>(t.second)].push_back({t.first, l, w, d});
    for (int side = 0; side < 2; ++side) {
      Standing& r = s->robots[static_cast<std::size_t>(side == 0 ? t.first : t.second)];
      const int wins = side == 0 ? w : l;
      const int losses = side == 0 ? l : w;
      r.wins += wins;
      r.losses += losses;
      r.draws += d;
      r.battles += w + l + d;
      ++met[static_cast<std::size_t>(side == 0 ? t.first : t.second)];
      if (2 * wins + d > w + l + d) ++beaten[static_cast<std::size_t>(side == 0 ? t.first : t.second)];
    }
  }
  // A battle of five counts, as in the league, for each pair in it as a win
  // for the robot that placed better and a draw for robots that placed the
  // same: in the ratings, not in the one-on-one counts.
  std::unordered_map<std::int64_t, int> index;
  for (int i = 0; i < n; ++i) index[ids[static_cast<std::size_t>(i)]] = i;
  std::unordered_map<std::uint64_t, std::size_t> at;
  for (std::size_t k = 0; k < pairs.size(); ++k) at[key(pairs[k].first, pairs[k].second)] = k;
  for (const Group& g : groups) {
    for (std::size_t x = 0; x < g.members.size(); ++x) {
      Standing& r = s->robots[static_cast<std::size_t>(index.at(g.members[x]))];
      ++r.groupBattles;
      r.groupWins += g.result.won[x] ? 1 : 0;
      for (std::size_t y = x + 1; y < g.members.size(); ++y) {
        int a = index.at(g.members[x]);
        int b = index.at(g.members[y]);
        int pa = g.result.placing[x];
        int pb = g.result.placing[y];
        if (a > b) {
          std::swap(a, b);
          std::swap(pa, pb);
        }
        auto [it, fresh] = at.emplace(key(a, b), pairs.size());
        if (fresh) pairs.push_back(match::PairTally{a, b, 0, 0, 0});
        match::PairTally& t = pairs[it->second];
        if (pa < pb) {
          ++t.wins;
        } else if (pb < pa) {
          ++t.losses;
        } else {
          ++t.draws;
        }
      }
    }
  }
  const std::vector<match::Rating> ratings = match::rateWithIntervals(n, pairs, options);
  for (int i = 0; i < n; ++i) {
    Standing& r = s->robots[static_cast<std::size_t>(i)];
    if (static_cast<std::size_t>(i) < ratings.size()) r.rating = ratings[static_cast<std::size_t>(i)];
    r.score = r.battles > 0 ? 100.0 * (r.wins + 0.5 * r.draws) / r.battles : 0;
    r.beaten = met[static_cast<std::size_t>(i)] > 0
                   ? 100.0 * beaten[static_cast<std::size_t>(i)] / met[static_cast<std::size_t>(i)]
                   : 0;
  }
  s->ranking.resize(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) s->ranking[static_cast<std::size_t>(i)] = i;
  std::stable_sort(s->ranking.begin(), s->ranking.end(), [&](int a, int b) {
    return s->robots[static_cast<std::size_t>(a)].rating.rating > s->robots[static_cast<std::size_t>(b)].rating.rating;
  });
  nlohmann::json list = nlohmann::json::array();
  for (std::size_t rank = 0; rank < s->ranking.size(); ++rank) {
    Standing& r = s->robots[static_cast<std::size_t>(s->ranking[rank])];
    r.rank = static_cast<int>(rank) + 1;
    list.push_back(standingJson(r));
  }
  s->json = list.dump();

  if (s->pending == 0 && n > 0) {
    // Complete standings are what a version is remembered by.
    try {
      store_.transaction([&] {
        for (const Standing& r : s->robots) store_.setRating(r.versionId, r.rating.rating, r.rating.low, r.rating.high);
      });
      std::lock_guard lock(mutex_);
      for (const Standing& r : s->robots) {
        StoredVersion& v = entries_.at(r.versionId).stored;
        v.rating = r.rating.rating;
        v.low = r.rating.low;
        v.high = r.rating.high;
      }
    } catch (const StoreError& e) {
      std::fprintf(stderr, "kelvors-hill: ratings not stored: %s\n", e.what());
    }
  }
  std::lock_guard snap(snapshotMutex_);
  if (s->generation > snapshot_->generation) snapshot_ = s;
  return snapshot_;
}

nlohmann::json standingJson(const Standing& r) {
  return {{"rank", r.rank},
          {"name", r.name},
          {"version", r.version},
          {"rating", r.rating.rating},
          {"low", r.rating.low},
          {"high", r.rating.high},
          {"score", r.score},
          {"beaten", r.beaten},
          {"battles", r.battles},
          {"wins", r.wins},
          {"losses", r.losses},
          {"draws", r.draws},
          {"groupBattles", r.groupBattles},
          {"groupWins", r.groupWins}};
}

}  // namespace kelvors::hill
