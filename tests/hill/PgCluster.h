// A throwaway PostgreSQL cluster for a test: its own folder under /tmp, a
// free port on 127.0.0.1, a random password, stopped by pg_ctl (and its
// postmaster's pid) when the test ends. initdb refuses root, so as root the
// cluster runs as the postgres user.
#pragma once

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HillProcess.h"

namespace kelvors::hill::testing {

// The newest installed server's programs, or nothing.
inline std::string postgresBin() {
  std::vector<fs::path> found;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    if (fs::exists(e.path() / "bin/initdb") && fs::exists(e.path() / "bin/pg_ctl")) found.push_back(e.path() / "bin");
  }
  if (found.empty()) return {};
  std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
    return std::stoi(a.parent_path().filename().string()) < std::stoi(b.parent_path().filename().string());
  });
  return found.back().string();
}

inline int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t size = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

class PgCluster {
 public:
  // Leaves ready() false (and the test to skip) only when there is no server.
  PgCluster() {
    bin_ = postgresBin();
    if (bin_.empty()) return;
    char pattern[] = "/tmp/kelvors-pg-XXXXXX";
    if (!mkdtemp(pattern)) {
      ADD_FAILURE() << "no scratch folder for PostgreSQL";
      return;
    }
    folder_ = pattern;
    unsigned char random[16];
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return;
    for (unsigned char c : random) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", c);
      password_ += hex;
    }
    { std::ofstream(folder_ / "pw") << password_ << "\n"; }
    if (geteuid() == 0) {
      const passwd* pg = getpwnam("postgres");
      if (!pg) {
        ADD_FAILURE() << "running as root needs the postgres user to run PostgreSQL";
        return;
      }
      for (const fs::path& p : {folder_, folder_ / "pw"}) {
        if (chown(p.c_str(), pg->pw_uid, pg->pw_gid) != 0) ADD_FAILURE() << "cannot give " << p << " to postgres";
      }
    }
    std::string out;
    if (as({bin_ + "/initdb", "-D", (folder_ / "data").string(), "-U", "kelvors",
            "--pwfile=" + (folder_ / "pw").string(), "-A", "scram-sha-256", "-E", "UTF8", "--locale=C", "--no-sync"},
           &out) != 0) {
      ADD_FAILURE() << "initdb failed: " << out;
      return;
    }
    // The port is free when looked at; another program may take it before
    // the server does, so a start that fails is tried on another.
    std::string why;
    for (int attempt = 0; attempt < 3 && !started_; ++attempt) {
      port_ = freePort();
      const std::string options = "-c listen_addresses=127.0.0.1 -p " + std::to_string(port_) + " -k " +
                                  folder_.string() + " -c fsync=off -c synchronous_commit=off -c full_page_writes=off";
      started_ = as({bin_ + "/pg_ctl", "-D", (folder_ / "data").string(), "-l", (folder_ / "log").string(), "-w", "-t",
                     "60", "-o", options, "start"},
                    &out) == 0;
      if (!started_) {
        why += out + readFile(folder_ / "log");
        // One that came up too late for pg_ctl's wait would hold the folder.
        as({bin_ + "/pg_ctl", "-D", (folder_ / "data").string(), "-m", "immediate", "-w", "-t", "30", "stop"});
      }
    }
    if (!started_) ADD_FAILURE() << "PostgreSQL did not start: " << why;
  }

  ~PgCluster() {
    if (started_) {
      as({bin_ + "/pg_ctl", "-D", (folder_ / "data").string(), "-m", "immediate", "-w", "-t", "30", "stop"});
      // Should pg_ctl fail, its postmaster by the pid it wrote.
      std::ifstream pid(folder_ / "data/postmaster.pid");
      long long p = 0;
      if (pid >> p && p > 0 && kill(static_cast<pid_t>(p), 0) == 0) kill(static_cast<pid_t>(p), SIGKILL);
    }
    if (!folder_.empty()) {
      std::error_code ec;
      fs::remove_all(folder_, ec);
    }
  }

  bool available() const { return !bin_.empty(); }
  bool ready() const { return started_; }
  const std::string& password() const { return password_; }
  std::string uri() const {
    return "postgresql://kelvors:" + password_ + "@127.0.0.1:" + std::to_string(port_) + "/postgres";
  }
  static const char* skipReason() {
    return "no PostgreSQL server installed (/usr/lib/postgresql/*/bin): tools/deps.sh installs postgresql";
  }

 private:
  int as(std::vector<std::string> args, std::string* out = nullptr) const {
    if (geteuid() == 0) args.insert(args.begin(), {"/usr/sbin/runuser", "-u", "postgres", "--"});
    return run(args, out);
  }

  std::string bin_;
  fs::path folder_;
  std::string password_;
  int port_ = 0;
  bool started_ = false;
};

}  // namespace kelvors::hill::testing
