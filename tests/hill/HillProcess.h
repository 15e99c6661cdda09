// A kelvors-hill started for a test: its own data folder under the test's
// scratch folder, a free port on 127.0.0.1, stopped by its pid (or killed
// outright, for the crash test), never left running.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kelvors::hill::testing {

namespace fs = std::filesystem;
using json = nlohmann::json;

inline std::string program(const char* name) { return std::string(KELVORS_GAME_DIR) + "/" + name; }

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline std::string sampleSource(const std::string& name) {
  return readFile(fs::path(KELVORS_SOURCE_DIR) / "data/robots" / (name + ".txt"));
}

inline const std::vector<std::string>& sampleNames() {
  static const std::vector<std::string> names = {"castor", "computer", "dodger", "hunter",
                                                 "pollux", "rammer",   "sniper", "trapper"};
  return names;
}

// A folder of the test's own, empty.
inline fs::path scratch(const std::string& name) {
  const fs::path folder = fs::current_path() / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// Runs a program to its end; gives its exit code and what it wrote.
inline int run(const std::vector<std::string>& args, std::string* output = nullptr,
               const std::vector<std::string>& env = {}) {
  int pipes[2];
  if (pipe(pipes) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(pipes[1], 1);
    dup2(pipes[1], 2);
    close(pipes[0]);
    close(pipes[1]);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(pipes[1]);
  std::string text;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = read(pipes[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
  close(pipes[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Options every hill of the test program is served with: the PostgreSQL
// tests give theirs (--db) and run the same tests.
inline std::vector<std::string>& serveDefaults() {
  static std::vector<std::string> options;
  return options;
}

class HillProcess {
 public:
  HillProcess(const fs::path& data, std::vector<std::string> options) : data_(data), options_(std::move(options)) {
    start();
  }
  ~HillProcess() { stop(); }

  void start() {
    const fs::path portFile = data_.string() + ".port";
    fs::remove(portFile);
    std::vector<std::string> args = {program("kelvors-hill"), "serve",          "--data",
                                     data_.string(),          "--listen",       "127.0.0.1:0",
                                     "--port-file",           portFile.string()};
    if (geteuid() == 0) args.push_back("--allow-root");
    args.insert(args.end(), serveDefaults().begin(), serveDefaults().end());
    args.insert(args.end(), options_.begin(), options_.end());
    log_ = data_.string() + ".log";
    pid_ = fork();
    if (pid_ == 0) {
      const int fd = ::open(log_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      dup2(fd, 1);
      dup2(fd, 2);
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
    // Up to a minute for a hill under the sanitizers with many battles to load.
    for (int i = 0; i < 600 && !fs::exists(portFile); ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(fs::exists(portFile)) << "the hill did not start: " << readFile(log_);
    port_ = std::stoi(readFile(portFile));
  }

  // Stops it as an operator would, and waits for it.
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    for (int i = 0; i < 300; ++i) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  // kill -9: no chance to tidy up.
  void crash() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

  int port() const { return port_; }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string log() const { return readFile(log_); }

  httplib::Client client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_read_timeout(60, 0);
    c.set_write_timeout(60, 0);
    return c;
  }

  // Uploads a robot; gives the answer.
  httplib::Result put(const std::string& name, const std::string& body, const std::string& type = "text/plain",
                      const std::string& token = "") const {
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    return client().Put(("/api/robots/" + name).c_str(), headers, body, type.c_str());
  }

  json get(const std::string& path) const {
    auto res = client().Get(path.c_str());
    if (!res) return json();
    return json::parse(res->body, nullptr, false);
  }

  // The standings once every battle is fought.
  json settled(double seconds = 120) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    json robots;
    while (std::chrono::steady_clock::now() < until) {
      robots = get("/api/robots");
      if (robots.is_object() && robots["pending"] == 0) return robots;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "the battles were not all fought in time: " << robots.dump();
    return robots;
  }

 private:
  fs::path data_;
  std::vector<std::string> options_;
  std::string log_;
  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace kelvors::hill::testing
