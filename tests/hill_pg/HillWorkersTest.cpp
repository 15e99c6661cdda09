// Battle workers on 127.0.0.1 against the test's own PostgreSQL: workers
// killed in the middle of their batches and one that hangs lose nothing and
// count nothing twice; one that stores wrong results is caught by the
// hill's check and its results are fought again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <set>

#include "PgEnvironment.h"
#include "hill/PgStore.h"

namespace kelvors::hill::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A kelvors-hill work process, its output in a log of its own.
class Worker {
 public:
  Worker(const fs::path& log, const std::string& name, const std::vector<std::string>& env = {}) : log_(log) {
    const std::vector<std::string> args = {
        program("kelvors-hill"), "work", "--db", cluster->uri(), "--jobs", "1", "--name", name};
    pid_ = fork();
    if (pid_ == 0) {
      const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      dup2(fd, 1);
      dup2(fd, 2);
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Worker() {
    if (pid_ > 0) {
      kill(pid_, SIGCONT);
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  void signal(int sig) const { kill(pid_, sig); }
  void kill9() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  // Stops as an operator stops it; gives its exit code.
  int stop() {
    kill(pid_, SIGCONT);
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 300; ++i) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill9();
    return -1;
  }
  // Waits for it to end by itself.
  int wait(double seconds) {
    int status = 0;
    const auto until = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < until) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -2;
  }
  std::string log() const { return readFile(log_); }

 private:
  fs::path log_;
  pid_t pid_ = -1;
};

// Waits, sleeping, until `ready` holds or `seconds` pass.
template <typename F>
bool eventually(double seconds, F ready) {
  const auto until = Clock::now() + std::chrono::duration<double>(seconds);
  while (Clock::now() < until) {
    if (ready()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return ready();
}

std::int64_t count(PgConnection& db, const std::string& sql, const std::vector<PgParam>& params = {}) {
  return db.run(sql, params).integer(0, 0);
}

// Robots within the hill's rule, uploaded in order of their names.
std::vector<fs::path> generated(const fs::path& folder, int n) {
  EXPECT_EQ(run({program("kelvors-robotgen"), "--hill", "28", folder.string(), std::to_string(n)}), 0);
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files.size(), static_cast<std::size_t>(n));
  return files;
}

void uploadAll(const HillProcess& hill, const std::vector<fs::path>& robots) {
  for (const fs::path& r : robots) {
    auto res = hill.put(r.stem().string(), readFile(r));
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 201) << r << res->body;
  }
}

json settledRobots(const HillProcess& hill, double seconds) {
  json robots = hill.settled(seconds);
  robots.erase("pending");
  return robots;
}

// The standings the same robots and settings reach in one process on
// SQLite, the hill's default, for the workers' standings to be held to.
json standingsOfOneProcess(const fs::path& folder, const std::vector<std::string>& settings,
                           const std::vector<fs::path>& robots, double seconds) {
  const std::vector<std::string> saved = serveDefaults();
  serveDefaults().clear();
  HillProcess single(folder, settings);
  serveDefaults() = saved;
  uploadAll(single, robots);
  return settledRobots(single, seconds);
}

TEST(HillWorkers, KilledAndHungWorkersLoseNothingAndCountNothingTwice) {
  const fs::path folder = scratch("workers-killed");
  const std::vector<fs::path> robots = generated(folder / "robots", 200);
  const std::vector<std::string> common = {"--seed", "28",          "--battles", "2",      "--uploads-per-minute",
                                           "0",      "--bootstrap", "20",        "--jobs", "2"};
  const long long expected = 200LL * 199 / 2 * 2;

  // The same robots and seed in one process with SQLite.
  const json alone = standingsOfOneProcess(folder / "single", common, robots, 600);

  std::vector<std::string> options = common;
  options.insert(options.end(), {"--workers", "--lease", "5", "--batch", "40"});
  HillProcess hill(folder / "hill", options);
  uploadAll(hill, robots);
  PgConnection db(cluster->uri());
  std::vector<std::unique_ptr<Worker>> workers;
  for (int i = 0; i < 4; ++i) {
    workers.push_back(std::make_unique<Worker>(folder / ("w" + std::to_string(i) + ".log"), "w" + std::to_string(i)));
  }
  // Each of three caught holding a batch it has not finished: two killed
  // outright, one stopped (hanging, its connection open).
  auto holding = [&](const std::string& name) {
    return count(db, "SELECT COUNT(*) FROM batches WHERE worker = $1 AND state = 0 AND lease_until > now()", {name}) >
               0 &&
           count(db, "SELECT batches FROM workers WHERE name = $1", {name}) >= 2;
  };
  for (int i = 0; i < 3; ++i) {
    const std::string name = "w" + std::to_string(i);
    ASSERT_TRUE(eventually(120, [&] { return holding(name); })) << name << ": " << workers[i]->log();
    if (i < 2) {
      workers[i]->kill9();
    } else {
      workers[i]->signal(SIGSTOP);
    }
  }
  const long long before = count(db, "SELECT COUNT(*) FROM battles");
  EXPECT_LT(before, expected) << "the workers were killed after the end";

  const json together = settledRobots(hill, 900);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM battles"), expected);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM (SELECT DISTINCT first, second, number FROM battles) d"), expected);
  EXPECT_EQ(count(db,
                  "SELECT COUNT(*) FROM (SELECT first, second FROM battles GROUP BY first, second HAVING "
                  "COUNT(*) <> 2) d"),
            0);
  // The batches the lost workers held were fought by another.
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM batches WHERE state < 2"), 0);
  EXPECT_EQ(together, alone);

  // The hung worker wakes with a batch it no longer holds: what it fought
  // is not stored.
  workers[2]->signal(SIGCONT);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM battles"), expected);
  EXPECT_EQ(workers[2]->stop(), 0) << workers[2]->log();
  EXPECT_EQ(workers[3]->stop(), 0) << workers[3]->log();

  // The status shows the workers and the queue; the password is nowhere.
  std::string status;
  EXPECT_EQ(run({program("kelvors-hill"), "status", "--db", cluster->uri()}, &status), 0) << status;
  EXPECT_NE(status.find("w3"), std::string::npos) << status;
  EXPECT_NE(status.find("Queue: 0 batches open"), std::string::npos) << status;
  for (const std::string& text : {status, hill.log(), workers[3]->log()}) {
    EXPECT_EQ(text.find(cluster->password()), std::string::npos) << text;
  }
}

TEST(HillWorkers, AWorkerWithWrongResultsIsCaughtAndItsResultsFoughtAgain) {
  const fs::path folder = scratch("workers-wrong");
  const std::vector<fs::path> robots = generated(folder / "robots", 30);
  // Battles of five too, which the server fights itself.
  std::vector<std::string> common = {"--seed", "5", "--battles", "4", "--uploads-per-minute", "0"};
  common.insert(common.end(), {"--bootstrap", "20", "--jobs", "2", "--groups", "12"});
  const json alone = standingsOfOneProcess(folder / "single", common, robots, 300);
  std::vector<std::string> options = common;
  options.insert(options.end(), {"--workers", "--batch", "20", "--verify", "20"});
  HillProcess hill(folder / "hill", options);
  uploadAll(hill, robots);

  // The bad worker alone first, until the hill refuses it.
  Worker bad(folder / "bad.log", "bad", {"KELVORS_HILL_TEST_WRONG_RESULTS=1"});
  EXPECT_EQ(bad.wait(300), 3) << bad.log();
  EXPECT_NE(bad.log().find("the hill refuses this worker"), std::string::npos) << bad.log();
  PgConnection db(cluster->uri());
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM battles WHERE batch IN (SELECT id FROM batches WHERE worker = 'bad')"), 0);

  Worker good(folder / "good.log", "good");
  EXPECT_EQ(settledRobots(hill, 300), alone);
  EXPECT_EQ(count(db, "SELECT COUNT(*) FROM battles"), 30LL * 29 / 2 * 4);
  std::string status;
  run({program("kelvors-hill"), "status", "--db", cluster->uri()}, &status);
  EXPECT_NE(status.find("REFUSED"), std::string::npos) << status;
  EXPECT_EQ(good.stop(), 0) << good.log();
}

TEST(HillWorkers, MigrateMakesTheSchemaOnceAndAWorkerNeedsAHill) {
  std::string out;
  // Twice, as an operator may: the second finds nothing to do.
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(run({program("kelvors-hill"), "migrate", "--db", cluster->uri()}, &out), 0) << out;
    EXPECT_NE(out.find("schema " + std::to_string(PgStore::schemaVersion())), std::string::npos) << out;
    EXPECT_EQ(out.find(cluster->password()), std::string::npos) << out;
  }
  // Tables but no hill yet: a worker says so and stops.
  EXPECT_EQ(run({program("kelvors-hill"), "work", "--db", cluster->uri()}, &out), 1) << out;
  EXPECT_NE(out.find("no hill has been made in this database yet"), std::string::npos) << out;
  // A wrong password is refused without being shown.
  std::string wrong = cluster->uri();
  wrong.replace(wrong.find(cluster->password()), cluster->password().size(), "not-the-password");
  EXPECT_EQ(run({program("kelvors-hill"), "status", "--db", wrong}, &out), 1) << out;
  EXPECT_EQ(out.find("not-the-password"), std::string::npos) << out;
  EXPECT_NE(out.find("postgresql://kelvors@127.0.0.1"), std::string::npos) << out;
  // Workers share a database: there is none to share without --db.
  EXPECT_EQ(run({program("kelvors-hill"), "serve", "--workers", "--allow-root", "--data", "unused"}, &out), 1) << out;
  EXPECT_NE(out.find("--workers needs --db"), std::string::npos) << out;
}

}  // namespace
}  // namespace kelvors::hill::testing
