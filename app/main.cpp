// The kelvors program: the host the environment asks for, the start-up,
// then the main loop until the player quits.
#include <memory>

#include "app/MainLoop.h"
#include "app/StartUp.h"
#include "core/GameState.h"
#include "platform/Host.h"

int main() {
  // Command-line arguments are not read yet.
  std::unique_ptr<kelvors::Host> host = kelvors::createHost();
  auto state = std::make_unique<kelvors::GameState>();
  kelvors::Session session{*host};
  kelvors::Game game{*state, host->platform()};
  kelvors::startUp(game, session);
  kelvors::runMainLoop(game, session);
}
