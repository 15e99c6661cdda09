#include "hill/Server.h"

#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>

#include "files/ReplayFile.h"
#include "hill/Pages.h"
#include "hill/Rule.h"
#include "hill/Token.h"

namespace kelvors::hill {

namespace {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

// Only the hill's own style sheet and script; no frames, no plugins, forms
// only to the hill.
constexpr const char* Policy =
    "default-src 'none'; style-src 'self'; script-src 'self'; img-src 'self'; connect-src 'self'; "
    "form-action 'self'; base-uri 'none'; frame-ancestors 'none'";

void sendJson(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void sendError(httplib::Response& res, int status, const std::string& message) {
  sendJson(res, status, json{{"error", message}});
}

json findingsJson(const std::vector<LocatedFinding>& findings) {
  json list = json::array();
  for (const LocatedFinding& f : findings) {
    list.push_back({{"line", f.line},
                    {"column", f.column},
                    {"severity", f.severity == Severity::Error ? "error" : "warning"},
                    {"message", f.message}});
  }
  return list;
}

// Uploads an address made in the last minute.
class UploadLimit {
 public:
  explicit UploadLimit(int perMinute) : perMinute_(perMinute) {}
  // Seconds to wait, or 0 when this upload may go ahead (and is counted).
  int admit(const std::string& address) {
    if (perMinute_ <= 0) return 0;
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    const auto window = std::chrono::minutes(1);
    if (seen_.size() > 10000) {
      // Forget addresses that have been quiet for a minute.
      for (auto it = seen_.begin(); it != seen_.end();) {
        it = it->second.empty() || now - it->second.back() >= window ? seen_.erase(it) : std::next(it);
      }
    }
    std::deque<Clock::time_point>& times = seen_[address];
    while (!times.empty() && now - times.front() >= window) times.pop_front();
    if (static_cast<int>(times.size()) >= perMinute_) {
      const double wait = std::chrono::duration<double>(times.front() + window - now).count();
      return std::max(1, static_cast<int>(std::ceil(wait)));
    }
    times.push_back(now);
    return 0;
  }

 private:
  int perMinute_;
  std::mutex mutex_;
  std::map<std::string, std::deque<Clock::time_point>> seen_;
};

std::optional<std::int64_t> parseId(const std::string& text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

}  // namespace

struct Server::Impl {
  Ladder& ladder;
  ServerOptions options;
  httplib::Server http;
  UploadLimit limit;
  int listenSocket = -1;

  // Pages made once for each state of the standings: the leaderboard and
  // the robots' pages asked for, shared by the threads that answer.
  struct Cached {
    std::shared_ptr<const std::string> main, whole;
  };
  std::mutex cacheMutex;
  std::uint64_t cacheGeneration = 0;
  std::map<std::string, Cached> cache;

  template <class Make>
  Cached cached(const std::string& key, std::uint64_t generation, const Make& make) {
    {
      std::lock_guard lock(cacheMutex);
      if (generation > cacheGeneration) {
        cache.clear();
        cacheGeneration = generation;
      }
      if (const auto it = cache.find(key); it != cache.end() && generation == cacheGeneration) return it->second;
    }
    // Made outside the lock, which is only ever held for a look-up.
    auto [main, whole] = make();
    Cached made{std::make_shared<const std::string>(std::move(main)),
                std::make_shared<const std::string>(std::move(whole))};
    std::lock_guard lock(cacheMutex);
    if (generation == cacheGeneration && cache.size() < 512) cache.emplace(key, made);
    return made;
  }

  void sendCached(const httplib::Request& req, httplib::Response& res, const Cached& c) {
    res.set_content(req.get_header_value("X-Hill-Part") == "main" ? *c.main : *c.whole, "text/html; charset=utf-8");
  }

  Impl(Ladder& l, const ServerOptions& o) : ladder(l), options(o), limit(o.uploadsPerMinute) {}

  PageContext context(const Standings& s) {
    PageContext c;
    c.generation = s.generation;
    c.pending = ladder.pending();
    c.battles = ladder.battlesStored();
    return c;
  }

  long long visiblePending(const Standings& s) {
    const long long live = ladder.pending();
    return live > 0 ? live : s.pending;
  }

  void sendPage(const httplib::Request& req, httplib::Response& res, const std::string& title, const std::string& main,
                const PageContext& c, bool live) {
    if (req.get_header_value("X-Hill-Part") == "main") {
      res.set_content(main, "text/html; charset=utf-8");
    } else {
      res.set_content(page(title, main, c, live), "text/html; charset=utf-8");
    }
  }

  bool tooMany(const httplib::Request& req, httplib::Response& res, bool page) {
    const int wait = limit.admit(req.remote_addr);
    if (wait == 0) return false;
    res.set_header("Retry-After", std::to_string(wait));
    if (page) {
      res.status = 429;
      SubmitOutcome o;
      o.sent = true;
      o.error = "too many uploads from your address; try again in " + std::to_string(wait) + " s";
      res.set_content(hill::page("Submit a robot", submitMain(o), PageContext{}, false), "text/html; charset=utf-8");
    } else {
      sendError(res, 429, "too many uploads from this address; try again in " + std::to_string(wait) + " s");
    }
    return true;
  }

  std::vector<BattleRow> battleRows(const std::vector<StoredBattle>& battles) {
    std::vector<BattleRow> rows;
    for (const StoredBattle& b : battles) {
      const auto first = ladder.version(b.first);
      const auto second = ladder.version(b.second);
      if (!first || !second) continue;
      BattleRow row;
      row.id = b.id;
      // Odd battles put the older version in slot 1.
      const bool odd = b.number % 2 == 1;
      row.first = odd ? first->name : second->name;
      row.second = odd ? second->name : first->name;
      row.winner = b.winner == 1 ? first->name : b.winner == 2 ? second->name : std::string();
      row.turns = b.turns;
      rows.push_back(std::move(row));
    }
    return rows;
  }

  json battleJson(const StoredBattle& b) {
    const auto first = ladder.version(b.first);
    const auto second = ladder.version(b.second);
    // A version that no longer loads keeps its battles, without names.
    if (!first || !second) return {{"id", b.id}, {"number", b.number}, {"turns", b.turns}};
    const bool odd = b.number % 2 == 1;
    json robots = json::array();
    const VersionInfo* slots[2] = {odd ? &*first : &*second, odd ? &*second : &*first};
    for (const VersionInfo* v : slots) robots.push_back({{"name", v->name}, {"version", v->version}});
    json winner = nullptr;
    if (b.winner == 1) winner = first->name;
    if (b.winner == 2) winner = second->name;
    return {{"id", b.id},         {"robots", robots}, {"seed", ladder.battleSeed(b.first, b.second, b.number)},
            {"number", b.number}, {"winner", winner}, {"turns", b.turns}};
  }

  void routes();
  void upload(const httplib::Request& req, httplib::Response& res);
  void submit(const httplib::Request& req, httplib::Response& res);
};

void Server::Impl::upload(const httplib::Request& req, httplib::Response& res) {
  const std::string name = req.matches[1];
  if (tooMany(req, res, false)) return;
  if (std::string problem = hillNameProblem(name); !problem.empty()) {
    sendJson(res, 400, json{{"error", problem}, {"findings", json::array()}});
    return;
  }
  std::string type = req.get_header_value("Content-Type");
  type = type.substr(0, type.find(';'));
  int kind = 0;
  if (type == "application/octet-stream") {
    kind = static_cast<int>(RobotFileKind::RobotFile);
  } else if (type == "text/plain") {
    kind = static_cast<int>(RobotFileKind::Source);
  } else {
    sendError(res, 415, "send a robot file as application/octet-stream or a source text as text/plain");
    return;
  }
  const bool publish = req.get_param_value("publish") == "1";
  const UploadResult r =
      ladder.upload(name, bearerToken(req.get_header_value("Authorization")), kind, req.body, publish);
  switch (r.status) {
    case UploadStatus::Created:
      sendJson(
          res, 201,
          json{{"name", r.name}, {"version", r.version}, {"token", r.token}, {"warnings", findingsJson(r.findings)}});
      break;
    case UploadStatus::Replaced:
      sendJson(res, 200, json{{"name", r.name}, {"version", r.version}, {"warnings", findingsJson(r.findings)}});
      break;
    case UploadStatus::Refused:
      sendJson(res, 400, json{{"error", r.error}, {"findings", findingsJson(r.findings)}});
      break;
    case UploadStatus::NoToken:
      res.set_header("WWW-Authenticate", "Bearer");
      sendError(res, 401, "this name is taken: a new version needs its owner's token (Authorization: Bearer TOKEN)");
      break;
    case UploadStatus::WrongToken:
      sendError(res, 403, "this is not the token of this robot");
      break;
    case UploadStatus::Full:
      res.set_header("Retry-After", "60");
      sendError(res, 503, "too many battles are waiting; try again later");
      break;
    case UploadStatus::Failed:
      sendError(res, 500, "the upload could not be stored");
      break;
  }
}

void Server::Impl::submit(const httplib::Request& req, httplib::Response& res) {
  if (tooMany(req, res, true)) return;
  SubmitOutcome o;
  o.sent = true;
  auto field = [&](const char* key) -> std::string {
    if (req.is_multipart_form_data()) return req.has_file(key) ? req.get_file_value(key).content : std::string();
    return req.get_param_value(key);
  };
  o.name = field("name");
  // A browser sends a text area's lines ended by CR LF.
  std::string text;
  for (const char c : field("source")) {
    if (c != '\r') text += c;
  }
  const std::string file = field("file");
  const std::string token = field("token");
  const bool publish = field("publish") == "1";
  int kind = static_cast<int>(RobotFileKind::Source);
  std::string bytes = text;
  if (!file.empty()) {
    kind = static_cast<int>(RobotFileKind::RobotFile);
    bytes = file;
    text.clear();
  }
  o.text = text;
  if (bytes.empty()) {
    o.error = "give a source text or a robot file";
    res.status = 400;
  } else {
    const UploadResult r = ladder.upload(o.name, token, kind, bytes, publish);
    o.findings = r.findings;
    switch (r.status) {
      case UploadStatus::Created:
      case UploadStatus::Replaced:
        o.accepted = true;
        o.name = r.name;
        o.version = r.version;
        o.token = r.token;
        res.status = r.status == UploadStatus::Created ? 201 : 200;
        break;
      case UploadStatus::Refused:
        o.error = r.error;
        res.status = 400;
        break;
      case UploadStatus::NoToken:
        o.error = "this name is taken; a new version needs the robot's token";
        res.status = 401;
        break;
      case UploadStatus::WrongToken:
        o.error = "this is not the token of this robot";
        res.status = 403;
        break;
      case UploadStatus::Full:
        o.error = "too many battles are waiting; try again later";
        res.set_header("Retry-After", "60");
        res.status = 503;
        break;
      case UploadStatus::Failed:
        o.error = "the upload could not be stored";
        res.status = 500;
        break;
    }
  }
  res.set_content(page("Submit a robot", submitMain(o), PageContext{ladder.generation(), 0, 0}, false),
                  "text/html; charset=utf-8");
}

void Server::Impl::routes() {
  http.Put(R"(/api/robots/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) { upload(req, res); });

  http.Get("/api/robots", [this](const httplib::Request&, httplib::Response& res) {
    const auto s = ladder.standings();
    res.set_content("{\"robots\":" + s->json + ",\"pending\":" + std::to_string(visiblePending(*s)) + "}",
                    "application/json");
  });

  http.Get(R"(/api/robots/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
    const auto s = ladder.standings();
    const int i = s->indexOf(req.matches[1].str());
    if (i < 0) {
      sendError(res, 404, "no robot of this name is on the hill");
      return;
    }
    json body = standingJson(s->robots[static_cast<std::size_t>(i)]);
    json pairings = json::array();
    for (const PairingRow& p : s->pairings[static_cast<std::size_t>(i)]) {
      pairings.push_back({{"opponent", s->robots[static_cast<std::size_t>(p.opponent)].name},
                          {"score", p.score()},
                          {"wins", p.wins},
                          {"losses", p.losses},
                          {"draws", p.draws}});
    }
    json problems = json::array();
    for (const Standings::Problem& p : s->problems(i)) {
      problems.push_back({{"opponent", s->robots[static_cast<std::size_t>(p.opponent)].name},
                          {"score", p.score},
                          {"expected", p.expected}});
    }
    body["pairings"] = pairings;
    body["problems"] = problems;
    body["pending"] = visiblePending(*s);
    sendJson(res, 200, body);
  });

  http.Delete(R"(/api/robots/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
    switch (ladder.retire(req.matches[1], bearerToken(req.get_header_value("Authorization")))) {
      case RetireStatus::Retired:
        sendJson(res, 200, json{{"name", req.matches[1].str()}, {"retired", true}});
        break;
      case RetireStatus::Unknown:
        sendError(res, 404, "no robot of this name is on the hill");
        break;
      case RetireStatus::NoToken:
        res.set_header("WWW-Authenticate", "Bearer");
        sendError(res, 401, "retiring a robot needs its owner's token");
        break;
      case RetireStatus::WrongToken:
        sendError(res, 403, "this is not the token of this robot");
        break;
      case RetireStatus::Failed:
        sendError(res, 500, "the robot could not be retired");
        break;
    }
  });

  http.Get("/api/battles", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.get_param_value("robot");
    std::vector<std::int64_t> ids;
    for (const VersionInfo& v : ladder.versionsOf(name)) ids.push_back(v.id);
    if (ids.empty()) {
      sendError(res, 404, "no robot of this name was ever on the hill");
      return;
    }
    json list = json::array();
    for (const StoredBattle& b : ladder.store().recentBattles(ids, ladder.options().recentBattles)) {
      list.push_back(battleJson(b));
    }
    sendJson(res, 200, json{{"battles", list}});
  });

  http.Get(R"(/api/battles/(\d{1,18}))", [this](const httplib::Request& req, httplib::Response& res) {
    const auto id = parseId(req.matches[1]);
    const auto b = id ? ladder.store().battle(*id) : std::nullopt;
    if (!b) {
      sendError(res, 404, "no such battle");
      return;
    }
    sendJson(res, 200, battleJson(*b));
  });

  http.Get(R"(/api/battles/(\d{1,18})/replay)", [this](const httplib::Request& req, httplib::Response& res) {
    const auto id = parseId(req.matches[1]);
    const auto b = id ? ladder.store().battle(*id) : std::nullopt;
    if (!b) {
      sendError(res, 404, "no such battle");
      return;
    }
    const auto first = ladder.version(b->first);
    const auto second = ladder.version(b->second);
    if (!first || !second) {
      sendError(res, 410, "a robot of this battle no longer loads");
      return;
    }
    const HillSettings& settings = ladder.store().settings();
    Replay replay;
    replay.seed = settings.seed;
    replay.maxTurns = settings.maxTurns;
    replay.barriers = settings.barriers;
    const bool odd = b->number % 2 == 1;
    for (const VersionInfo* v : {odd ? &*first : &*second, odd ? &*second : &*first}) {
      replay.robots.push_back({v->name, static_cast<RobotFileKind>(v->kind), false, v->bytes, 0, 0});
    }
    ReplayBattle battle;
    battle.number = 1;
    battle.rng = ladder.battleSeed(b->first, b->second, b->number);
    battle.end = b->winner == 0 ? BattleEnd::Draw : BattleEnd::Winner;
    const int winnerSlot = b->winner == 0 ? 0 : ((b->winner == 1) == odd ? 1 : 2);
    battle.winnerSlot = winnerSlot;
    battle.turns = b->turns;
    replay.battles.push_back(battle);
    res.set_header("Content-Disposition", "attachment; filename=\"battle-" + std::to_string(*id) + ".rpl\"");
    res.set_content(formatReplay(replay), "text/plain; charset=us-ascii");
  });

  http.Get("/api/status", [this](const httplib::Request&, httplib::Response& res) {
    const auto s = ladder.standings();
    sendJson(res, 200,
             json{{"robots", s->robots.size()},
                  {"battles", ladder.battlesStored()},
                  {"pending", visiblePending(*s)},
                  {"generation", ladder.generation()}});
  });

  // The pages.
  http.Get("/", [this](const httplib::Request& req, httplib::Response& res) {
    const auto s = ladder.standings();
    if (const std::string p = req.get_param_value("page"); !p.empty() && p != "1") {
      const auto n = parseId(p);
      const PageContext c = context(*s);
      sendPage(req, res, "Leaderboard", leaderboardMain(*s, c, n && *n < 1000000 ? static_cast<int>(*n) : 1), c, true);
      return;
    }
    sendCached(req, res, cached("/", s->generation, [&] {
                 const PageContext c = context(*s);
                 std::string main = leaderboardMain(*s, c);
                 std::string whole = page("Leaderboard", main, c, true);
                 return std::pair(std::move(main), std::move(whole));
               }));
  });

  http.Get(R"(/robots/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string name = req.matches[1];
    const auto s = ladder.standings();
    const std::vector<VersionInfo> versions = ladder.versionsOf(name);
    if (versions.empty()) {
      res.status = 404;
      sendPage(req, res, "No such robot", "<h1>No such robot</h1><p>No robot of this name was ever on the hill.</p>",
               context(*s), false);
      return;
    }
    const bool all = req.get_param_value("pairings") == "all";
    std::string key = all ? "/robots-all/" : "/robots/";
    for (const char ch : versions.back().name) key += static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    sendCached(req, res, cached(key, s->generation, [&] {
                 std::vector<std::int64_t> ids;
                 for (const VersionInfo& v : versions) ids.push_back(v.id);
                 const auto recent = battleRows(ladder.store().recentBattles(ids, 20));
                 const PageContext c = context(*s);
                 std::string main = robotMain(*s, versions.back().name, versions, recent, c, all);
                 std::string whole = page(versions.back().name, main, c, true);
                 return std::pair(std::move(main), std::move(whole));
               }));
  });

  http.Get("/compare", [this](const httplib::Request& req, httplib::Response& res) {
    const auto s = ladder.standings();
    std::string a = req.get_param_value("a").substr(0, 16);
    std::string b = req.get_param_value("b").substr(0, 16);
    sendPage(req, res, "Compare", compareMain(*s, a, b), context(*s), !a.empty() && !b.empty());
  });

  http.Get(R"(/battles/(\d{1,18}))", [this](const httplib::Request& req, httplib::Response& res) {
    const auto s = ladder.standings();
    const auto id = parseId(req.matches[1]);
    const auto b = id ? ladder.store().battle(*id) : std::nullopt;
    if (!b) {
      res.status = 404;
      sendPage(req, res, "No such battle", "<h1>No such battle</h1>", context(*s), false);
      return;
    }
    const auto first = ladder.version(b->first);
    const auto second = ladder.version(b->second);
    if (!first || !second) {
      res.status = 410;
      sendPage(req, res, "Battle", "<h1>A robot of this battle no longer loads</h1>", context(*s), false);
      return;
    }
    const bool odd = b->number % 2 == 1;
    BattlePage p;
    p.id = b->id;
    p.first = odd ? first->name : second->name;
    p.second = odd ? second->name : first->name;
    p.firstVersion = odd ? first->version : second->version;
    p.secondVersion = odd ? second->version : first->version;
    p.number = b->number;
    p.seed = ladder.battleSeed(b->first, b->second, b->number);
    p.winner = b->winner == 1 ? first->name : b->winner == 2 ? second->name : std::string();
    p.turns = b->turns;
    sendPage(req, res, "Battle " + std::to_string(p.id), battleMain(p), context(*s), false);
  });

  http.Get("/submit", [this](const httplib::Request& req, httplib::Response& res) {
    const auto s = ladder.standings();
    sendPage(req, res, "Submit a robot", submitMain(SubmitOutcome{}), context(*s), false);
  });
  http.Post("/submit", [this](const httplib::Request& req, httplib::Response& res) { submit(req, res); });

  http.Get("/hill.css", [](const httplib::Request&, httplib::Response& res) {
    static const std::string css = hillCss();
    res.set_header("Cache-Control", "max-age=300");
    res.set_content(css, "text/css");
  });
  http.Get("/favicon.svg", [](const httplib::Request&, httplib::Response& res) {
    static const std::string icon = hillIcon();
    res.set_header("Cache-Control", "max-age=3600");
    res.set_content(icon, "image/svg+xml");
  });
  http.Get("/hill.js", [](const httplib::Request&, httplib::Response& res) {
    static const std::string script = hillScript();
    res.set_header("Cache-Control", "max-age=300");
    res.set_content(script, "text/javascript");
  });

  http.set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
    res.set_header("Content-Security-Policy", Policy);
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("X-Frame-Options", "DENY");
    if (!res.has_header("Cache-Control")) res.set_header("Cache-Control", "no-store");
  });
  http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    const char* what = res.status == 413   ? "the body is larger than 64 KB"
                       : res.status == 404 ? "nothing is here"
                       : res.status == 405 ? "this method is not allowed here"
                                           : "the request was refused";
    res.set_content(json{{"error", what}}.dump(), "application/json");
    res.set_header("Content-Security-Policy", Policy);
    res.set_header("X-Content-Type-Options", "nosniff");
  });
  http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    res.status = 500;
    res.set_content(json{{"error", "the hill failed to answer"}}.dump(), "application/json");
  });
}

Server::Server(Ladder& ladder, const ServerOptions& options) : impl_(std::make_unique<Impl>(ladder, options)) {
  httplib::Server& http = impl_->http;
  http.set_payload_max_length(MaxBody);
  http.set_read_timeout(options.timeoutSeconds, 0);
  http.set_write_timeout(options.timeoutSeconds, 0);
  http.set_keep_alive_timeout(5);
  http.set_tcp_nodelay(true);
  http.set_keep_alive_max_count(1000);
  const int threads = std::max(options.threads, 4);
  http.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
  Impl* impl = impl_.get();
  http.set_socket_options([impl](int sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // An answer goes out in two writes, its head and its body: without this
    // the body waits for the client's delayed acknowledgement (40 ms).
    setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    impl->listenSocket = sock;
  });
  impl_->routes();
}

Server::~Server() = default;

int Server::bind() {
  Impl& impl = *impl_;
  int port = impl.options.port;
  if (port == 0) {
    port = impl.http.bind_to_any_port(impl.options.host);
  } else if (!impl.http.bind_to_port(impl.options.host, port)) {
    port = -1;
  }
  // The library listens with a backlog of a few; a hill under load wants
  // more connections waiting than that. Listening again sets it anew.
  if (port > 0 && impl.listenSocket >= 0) ::listen(impl.listenSocket, impl.options.backlog);
  return port;
}

bool Server::serve() { return impl_->http.listen_after_bind(); }

void Server::stop() { impl_->http.stop(); }

}  // namespace kelvors::hill
