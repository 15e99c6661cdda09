// The program's outermost loop: main menu, factory and battle, for as long
// as the player wants.
#pragma once

#include "app/StartUp.h"
#include "core/GameState.h"
#include "ui/PopUp.h"

namespace kelvors {

// The factory in text mode: the menu and the command chosen in it, until
// the menu is left with Esc or "X". Returns in text mode.
void factoryLoop(Game& g, MenuState& menu);

// Runs the command of a factory menu code on a freshly drawn factory screen.
void runFactoryCommand(Game& g, MenuState& menu, int code);

// Main menu, factory, battle, again and again; the program ends from the
// main menu's "Quit".
[[noreturn]] void runMainLoop(Game& g, Session& session);

}  // namespace kelvors
