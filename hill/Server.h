// The hill on the network: the JSON API and the pages over HTTP. Every
// request is bounded (its size, its time, how often an address may
// upload) and every text from it is checked before use and escaped on
// the way out.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "hill/Ladder.h"

namespace kelvors::hill {

struct ServerOptions {
  std::string host = "127.0.0.1";
  int port = 8080;            // 0 for any free one
  int uploadsPerMinute = 10;  // an address's uploads; 0 for no limit
  int threads = 128;          // connections served at once
  int backlog = 1024;         // connections waiting to be accepted
  int timeoutSeconds = 10;    // to read a request, to write an answer
};

inline constexpr std::size_t MaxBody = 64 * 1024;

class Server {
 public:
  Server(Ladder& ladder, const ServerOptions& options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds; gives the port bound, or -1.
  int bind();
  // Serves until stop(); false when it could not.
  bool serve();
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kelvors::hill
