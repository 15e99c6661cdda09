// The edit screen of one robot: its name on top, the parts panel on the
// left where points are bought and sold, the program on the right.
#pragma once

#include <cstdint>

#include "core/GameState.h"
#include "core/Parts.h"
#include "core/Robot.h"

namespace kelvors {

// The panel's eleven items; the highlight bar of item n lies on screen row
// n + 2. The seven parts are traded at the items core/Parts.h gives them.
namespace selection {
inline constexpr int Armor = PartsOf<Robot>[1].panelItem;
inline constexpr int Firepower = PartsOf<Robot>[2].panelItem;
inline constexpr int MaxCream = PartsOf<Robot>[3].panelItem;
inline constexpr int MaxEnergy = PartsOf<Robot>[4].panelItem;
inline constexpr int MaxMemory = PartsOf<Robot>[5].panelItem;
inline constexpr int MaxRockets = PartsOf<Robot>[6].panelItem;
inline constexpr int RocketRange = PartsOf<Robot>[7].panelItem;
inline constexpr int EditMemory = RocketRange + 1;
inline constexpr int NewPassword = 18;
inline constexpr int PrintOut = 19;
inline constexpr int Done = 20;
}  // namespace selection

// Runs the edit screen of a slot (0..4) until "Done", Esc on the panel, or
// Esc in the program editor. Every change goes straight into the slot.
void editScreen(Game& g, int slot);

// Writes credits, parts and the four commands into the panel's window
// (the current text window), without clearing it first.
void drawPartsPanel(Game& g, int slot);

// One purchase (creditDelta -1, attributeDelta +1) or sale (+1, -1) of a
// point of `attribute`; does nothing beyond the limits of the trade.
void adjustAttribute(Robot& robot, std::int16_t& attribute, int creditDelta, int attributeDelta);

// Runs the program editor with the memory area framed as the active area,
// then gives the panel back its frame. `selected` becomes "Edit Kelvor
// Memory". True when the player left the editor with Esc, which ends the
// edit screen.
bool editMemory(Game& g, int slot, int& selected);

}  // namespace kelvors
