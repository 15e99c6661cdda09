// kelvors-hill: a ladder server where everyone's robots meet. Robots are
// uploaded over HTTP, every pair fights in the background, and the
// standings, the robots and every battle can be looked at in a browser.
//
//   kelvors-hill serve [--data DIR] [--listen ADDR:PORT] [--jobs N] ...
//   kelvors-hill backup FILE [--data DIR]
//   kelvors-hill migrate (--db URI | --data DIR)
//   kelvors-hill work --db URI [--jobs N]
//   kelvors-hill status --db URI
#include <malloc.h>
#include <sys/random.h>
#include <unistd.h>

#include <pthread.h>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include <atomic>
#include <memory>

#include "hill/Ladder.h"
#include "hill/PgStore.h"
#include "hill/Server.h"
#include "hill/Store.h"
#include "hill/Worker.h"

namespace {

using namespace kelvors;

constexpr const char* Usage =
    "Usage: kelvors-hill serve [options]\n"
    "       kelvors-hill backup FILE [--data DIR]\n"
    "       kelvors-hill migrate (--db URI | --data DIR)\n"
    "       kelvors-hill work --db URI [--jobs N]\n"
    "       kelvors-hill status --db URI\n"
    "\n"
    "serve runs the hill: robots are uploaded to it over HTTP, every pair of\n"
    "robots on it fights one-on-one battles in the background, and its pages\n"
    "show the standings, the robots and their battles.\n"
    "backup writes a consistent copy of the hill's database to FILE, also\n"
    "while the hill runs.\n"
    "migrate creates the hill's tables or brings them up to date.\n"
    "work fights the battles of a hill served with --db URI --workers, on\n"
    "any number of machines; status shows those workers and the queue.\n"
    "\n"
    "Options of serve:\n"
    "  --data DIR              the hill's folder (default ./hill); it holds the\n"
    "                          database and nothing else\n"
    "  --db postgresql://...   keep the hill in PostgreSQL instead (a password\n"
    "                          belongs in ~/.pgpass, not here)\n"
    "  --workers               leave the battles to kelvors-hill work (with --db)\n"
    "  --lease SECONDS         how long a worker holds a batch (default 60)\n"
    "  --batch N               battles a worker claims at once (default 200)\n"
    "  --verify PERCENT        workers' batches fought again to check them\n"
    "                          (default 2)\n"
    "  --listen ADDR:PORT      where to answer (default 127.0.0.1:8080; port 0\n"
    "                          for any free one)\n"
    "  --jobs N                battle threads (default: one a core)\n"
    "  --battles B             one-on-one battles a pair (default 20)\n"
    "  --groups G              also G battles of five robots drawn from those\n"
    "                          on the hill, counted as the league counts them,\n"
    "                          drawn again whenever a robot comes or goes\n"
    "                          (default 0)\n"
    "  --seed S                the hill's seed, kept when the hill is made\n"
    "                          (default: a random one)\n"
    "  --uploads-per-minute N  uploads an address may make a minute (default\n"
    "                          10; 0 for no limit)\n"
    "  --max-pending N         battles that may wait; uploads beyond are\n"
    "                          refused with 503 (default 2000000)\n"
    "  --bootstrap K           samples for the 95% intervals (default 200)\n"
    "  --threads N             connections served at once (default 128)\n"
    "  --port-file FILE        write the port answered on to FILE\n"
    "  --allow-root            run even as root (not advised)\n"
    "  --help                  show this text\n";

struct Failure {
  std::string message;
};

long long number(const std::string& option, const std::string& text, long long low, long long high) {
  std::size_t used = 0;
  long long v = 0;
  try {
    v = std::stoll(text, &used);
  } catch (...) {
    used = 0;
  }
  if (used != text.size() || text.empty() || v < low || v > high) {
    throw Failure{"option " + option + " needs a whole number from " + std::to_string(low) + " to " +
                  std::to_string(high)};
  }
  return v;
}

int serve(int argc, char** argv) {
  // Each of the many threads that answer would otherwise keep a heap of its
  // own with the pages it made; a few shared ones keep the hill small.
  mallopt(M_ARENA_MAX, 4);
  std::string data = "hill";
  std::string uri;
  bool workers = false;
  int lease = 60;
  hill::ServerOptions server;
  hill::LadderOptions ladder;
  ladder.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  std::optional<std::uint32_t> seed;
  std::string portFile;
  bool allowRoot = false;
  for (int i = 2; i < argc; ++i) {
    const std::string option = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) throw Failure{"option " + option + " needs a value"};
      return argv[++i];
    };
    if (option == "--data") {
      data = value();
      if (data.empty()) throw Failure{"option --data needs a folder"};
    } else if (option == "--db") {
      uri = value();
      if (!hill::isPostgresUri(uri)) throw Failure{"option --db needs a postgresql:// URI"};
    } else if (option == "--workers") {
      workers = true;
    } else if (option == "--lease") {
      lease = static_cast<int>(number(option, value(), 5, 86400));
    } else if (option == "--batch") {
      ladder.batch = static_cast<int>(number(option, value(), 1, 100000));
    } else if (option == "--verify") {
      ladder.verify = static_cast<double>(number(option, value(), 0, 100));
    } else if (option == "--listen") {
      const std::string v = value();
      const std::size_t colon = v.rfind(':');
      if (colon == std::string::npos || colon == 0) throw Failure{"option --listen needs ADDR:PORT"};
      server.host = v.substr(0, colon);
      if (server.host.size() > 2 && server.host.front() == '[' && server.host.back() == ']') {
        server.host = server.host.substr(1, server.host.size() - 2);
      }
      server.port = static_cast<int>(number("--listen", v.substr(colon + 1), 0, 65535));
    } else if (option == "--jobs") {
      ladder.jobs = static_cast<int>(number(option, value(), 1, 256));
    } else if (option == "--battles") {
      ladder.battles = static_cast<int>(number(option, value(), 1, 10000));
    } else if (option == "--groups") {
      ladder.groups = static_cast<int>(number(option, value(), 0, 100000));
    } else if (option == "--seed") {
      seed = static_cast<std::uint32_t>(number(option, value(), 0, 4294967295LL));
    } else if (option == "--uploads-per-minute") {
      server.uploadsPerMinute = static_cast<int>(number(option, value(), 0, 1000000));
    } else if (option == "--max-pending") {
      ladder.maxPending = number(option, value(), 0, 1000000000000LL);
    } else if (option == "--bootstrap") {
      ladder.bootstrap = static_cast<int>(number(option, value(), 0, 100000));
    } else if (option == "--threads") {
      server.threads = static_cast<int>(number(option, value(), 4, 4096));
    } else if (option == "--port-file") {
      portFile = value();
    } else if (option == "--allow-root") {
      allowRoot = true;
    } else {
      throw Failure{"unknown option " + option + " (see kelvors-hill --help)"};
    }
  }
  if (geteuid() == 0 && !allowRoot) {
    throw Failure{"refusing to run as root: run the hill as a user of its own, or give --allow-root"};
  }
  if (workers && uri.empty()) throw Failure{"option --workers needs --db: the workers share a PostgreSQL database"};

  // Signals are taken by one thread, which stops the server; the others
  // never see them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  hill::HillSettings settings;
  if (seed) {
    settings.seed = *seed;
  } else if (getrandom(&settings.seed, sizeof settings.seed, 0) != static_cast<ssize_t>(sizeof settings.seed)) {
    throw Failure{"the system gives no random numbers for a seed"};
  }
  std::unique_ptr<hill::Storage> storage;
  std::string where;
  if (uri.empty()) {
    storage = std::make_unique<hill::Store>(data, settings);
    where = "data in " + data;
  } else {
    auto pg = std::make_unique<hill::PgStore>(uri, settings);
    if (workers) {
      pg->setLease(lease);
      ladder.queue = pg.get();
    }
    where = "data in " + hill::redactedUri(uri) + (workers ? ", battles by workers" : "");
    storage = std::move(pg);
  }
  hill::Storage& store = *storage;
  if (seed && *seed != store.settings().seed) {
    std::cerr << "kelvors-hill: this hill was made with seed " << store.settings().seed << ", which it keeps\n";
  }
  hill::Ladder hill(store, ladder);
  hill::Server http(hill, server);
  const int port = http.bind();
  if (port < 0) throw Failure{"cannot listen on " + server.host + ":" + std::to_string(server.port)};
  if (!portFile.empty()) {
    std::ofstream out(portFile + ".new");
    out << port << "\n";
    out.close();
    if (!out || std::rename((portFile + ".new").c_str(), portFile.c_str()) != 0) {
      throw Failure{portFile + ": cannot be written"};
    }
  }
  std::cout << "Kelvors Hill on http://" << server.host << ":" << port << "/ (" << where << ", seed "
            << store.settings().seed << ", " << ladder.battles << " battles a pair, " << ladder.jobs
            << " battle threads)" << std::endl;
  std::thread waiter([&] {
    int got = 0;
    sigwait(&signals, &got);
    http.stop();
  });
  const bool served = http.serve();
  if (!served) {
    // Wake the waiter so that it can be joined.
    pthread_kill(waiter.native_handle(), SIGTERM);
  }
  waiter.join();
  hill.stop();
  return served ? 0 : 1;
}

int backup(int argc, char** argv) {
  std::string data = "hill";
  std::string file;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--data" && i + 1 < argc) {
      data = argv[++i];
    } else if (file.empty() && !a.empty() && a[0] != '-') {
      file = a;
    } else {
      throw Failure{"usage: kelvors-hill backup FILE [--data DIR]"};
    }
  }
  if (file.empty()) throw Failure{"usage: kelvors-hill backup FILE [--data DIR]"};
  hill::Store::backup(data, file);
  std::cout << "Wrote " << file << "\n";
  return 0;
}

int migrate(int argc, char** argv) {
  std::string data, uri;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--db" && i + 1 < argc) {
      uri = argv[++i];
    } else if (a == "--data" && i + 1 < argc) {
      data = argv[++i];
    } else {
      throw Failure{"usage: kelvors-hill migrate (--db URI | --data DIR)"};
    }
  }
  if (uri.empty() == data.empty()) throw Failure{"usage: kelvors-hill migrate (--db URI | --data DIR)"};
  if (!uri.empty()) {
    if (!hill::isPostgresUri(uri)) throw Failure{"option --db needs a postgresql:// URI"};
    hill::PgConnection db(uri);
    const int version = hill::PgStore::migrate(db);
    std::cout << hill::redactedUri(uri) << ": schema " << version << "\n";
  } else {
    // The file's tables are made and checked when it is opened.
    hill::HillSettings settings;
    if (getrandom(&settings.seed, sizeof settings.seed, 0) != static_cast<ssize_t>(sizeof settings.seed)) {
      throw Failure{"the system gives no random numbers for a seed"};
    }
    hill::Store store(data, settings);
    std::cout << hill::Store::databasePath(data) << ": up to date (seed " << store.settings().seed << ")\n";
  }
  return 0;
}

std::atomic<bool> stopWorking{false};

int work(int argc, char** argv) {
  hill::WorkerOptions options;
  options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--db" && i + 1 < argc) {
      options.uri = argv[++i];
    } else if (a == "--jobs" && i + 1 < argc) {
      options.jobs = static_cast<int>(number(a, argv[++i], 1, 256));
    } else if (a == "--name" && i + 1 < argc) {
      options.name = argv[++i];
      if (options.name.empty() || options.name.size() > 200) throw Failure{"option --name needs 1 to 200 characters"};
    } else if (a == "--batches" && i + 1 < argc) {
      options.batches = number(a, argv[++i], 1, 1000000000);
    } else {
      throw Failure{"usage: kelvors-hill work --db URI [--jobs N] [--name NAME]"};
    }
  }
  if (!hill::isPostgresUri(options.uri)) throw Failure{"usage: kelvors-hill work --db postgresql://... [--jobs N]"};
  // The test hook of docs/hill.md: results stored wrong on purpose.
  const char* wrong = std::getenv("KELVORS_HILL_TEST_WRONG_RESULTS");
  options.wrongResults = wrong && std::string(wrong) == "1";
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread waiter([&] {
    int got = 0;
    sigwait(&signals, &got);
    stopWorking = true;
  });
  int code = 1;
  try {
    code = hill::runWorker(options, stopWorking);
  } catch (...) {
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    throw;
  }
  if (!stopWorking.load()) pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  return code;
}

int status(int argc, char** argv) {
  std::string uri;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--db" && i + 1 < argc) {
      uri = argv[++i];
    } else {
      throw Failure{"usage: kelvors-hill status --db URI"};
    }
  }
  if (!hill::isPostgresUri(uri)) throw Failure{"usage: kelvors-hill status --db postgresql://..."};
  hill::PgStore db(uri, hill::PgStore::Existing{});
  const hill::QueueRow q = db.queue();
  std::printf("%s: %lld battles stored\n", hill::redactedUri(uri).c_str(), static_cast<long long>(q.battles));
  std::printf("Queue: %lld batches open, %lld claimed (lease %.0f s), %lld done, %lld counted\n",
              static_cast<long long>(q.open), static_cast<long long>(q.claimed), q.leaseSeconds,
              static_cast<long long>(q.done), static_cast<long long>(q.collected));
  const std::vector<hill::WorkerRow> workers = db.workers();
  std::printf("Workers: %zu\n", workers.size());
  if (!workers.empty()) {
    std::printf("  %-32s %9s %10s %10s %10s  %s\n", "name", "batches", "battles", "battles/s", "seen (s)", "");
  }
  for (const hill::WorkerRow& w : workers) {
    std::printf("  %-32s %9lld %10lld %10.1f %10.0f  %s%s\n", w.name.c_str(), static_cast<long long>(w.batches),
                static_cast<long long>(w.battles), w.seconds > 0 ? static_cast<double>(w.battles) / w.seconds : 0.0,
                w.seenAgo, w.program.c_str(), w.refused.empty() ? "" : (", REFUSED: " + w.refused).c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string command = argc >= 2 ? argv[1] : "";
    if (command == "--help" || command == "-h") {
      std::cout << Usage;
      return 0;
    }
    if (command == "serve") return serve(argc, argv);
    if (command == "backup") return backup(argc, argv);
    if (command == "migrate") return migrate(argc, argv);
    if (command == "work") return work(argc, argv);
    if (command == "status") return status(argc, argv);
    std::cerr << Usage;
    return 1;
  } catch (const Failure& f) {
    std::cerr << "kelvors-hill: " << f.message << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "kelvors-hill: " << e.what() << "\n";
    return 1;
  }
}
