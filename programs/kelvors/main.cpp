// The kelvors program: the host the environment asks for, the start-up with
// the command line, then the main loop until the player quits.
#include <cstdio>
#include <memory>
#include <new>

#include "app/MainLoop.h"
#include "app/StartUp.h"
#include "core/GameState.h"
#include "platform/Host.h"

namespace {

void play(int argc, char** argv) {
  const kelvors::Arguments args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::unique_ptr<kelvors::Host> host = kelvors::createHost();
  auto state = std::make_unique<kelvors::GameState>();
  kelvors::Session session{*host};
  kelvors::Game game{*state, host->platform()};
  kelvors::startUp(game, session, args);
  kelvors::runMainLoop(game, session);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    play(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fflush(stdout);
    std::fputs("Kelvors: out of memory\n", stderr);
    return 1;
  }
  return 0;
}
