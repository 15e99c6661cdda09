// The command line: robots to load, settings, straight into a battle, and
// the help text. Read once during start-up, before the window shows
// anything; everything it says goes to standard output.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/GameState.h"
#include "core/Session.h"
#include "platform/FileSystem.h"
#include "platform/Keyboard.h"

namespace kelvors {

// The arguments after the program's name, as the shell split them.
using Arguments = std::vector<std::string>;

// Exit code of the help text and of every refusal.
inline constexpr int CommandLineExitCode = 1;

// Applies the arguments: settings, robots loaded into their slots,
// battleRunning for "/B". Returns only when the start may go on; the help
// text and every refusal end the program through the host. The robot
// loader's failure report is written to standard output too, and its
// "Press a key." takes its key from `terminal`. A robot the game's folder
// does not have is looked for in `samples`, the installed sample robots,
// when given.
void applyCommandLine(Game& g, Session& session, const Arguments& args, Keyboard& terminal,
                      FileSystem* samples = nullptr);

// The help text as written for "/?", with the line of box-drawing
// characters in UTF-8.
std::string commandLineHelp();

}  // namespace kelvors
