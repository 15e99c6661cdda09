// The program's start: the checks that may refuse to run, the settings'
// defaults, the roster, the picture file and the title screen.
#pragma once

#include "app/CommandLine.h"
#include "core/GameState.h"
#include "core/Session.h"

namespace kelvors {

// Exit codes of the refusals to start.
inline constexpr int StartRefusedExitCode = 1;

inline constexpr const char* NoGraphicsMessage = "You need to have EGA or VGA graphics to run Kelvors.";
inline constexpr const char* ImageFileMessage = "\"KELVORS.IMG\" file is either missing or botched!";

// Runs the start-up, the command line `args` included, up to and including
// the title screen. Returns only when the game may go on; a refusal writes
// its message to standard output and ends the program through the host.
void startUp(Game& g, Session& session, const Arguments& args = {});

}  // namespace kelvors
