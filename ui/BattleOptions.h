// The battle options dialog: sound, speed, maximum barriers and trace,
// changed in place while the dialog runs.
#pragma once

#include <cstdint>
#include <string>

#include "core/GameState.h"
#include "ui/PopUp.h"

namespace kelvors {

// The speed shown for a turn delay: (1000 - delay) / 10 percent in five
// characters with one decimal ("100.0", " 99.5", "  0.0").
std::string speedText(std::uint16_t turnDelay);

// The content of pop-up kind 5, drawn in the current text window (the
// inside of (27,6)-(51,19)). Every change counts at once; Esc and "X" close
// the dialog keeping them.
void battleOptions(Game& g, MenuState& menu);

}  // namespace kelvors
