// The farewell text screen after "Quit".
#pragma once

#include "core/GameState.h"
#include "core/Session.h"

namespace kelvors {

// Shows the farewell, waits for a key, puts back the screen the program was
// started with and ends the program with exit code 0.
[[noreturn]] void closingScreen(Game& g, Session& session);

}  // namespace kelvors
