// The break key never ends the game, in the window or on the terminal it was
// started from: Ctrl-C and Ctrl-Break are keys like others (or nothing).
// A request from outside to end it (SIGTERM) is held until the game next
// looks at its keyboard, so that it never ends in the middle of writing a
// file; it then ends as closing the window does.
#pragma once

namespace kelvors {

// Ignores the terminal's interrupt (SIGINT) for the rest of the process.
void switchOffBreakKey();
// From now on SIGTERM only marks the request; terminationRequested() tells.
// The window host leaves SIGTERM to SDL, which holds it the same way and
// reports it as the window's closing.
void holdTermination();
bool terminationRequested();

}  // namespace kelvors
