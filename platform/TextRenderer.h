// Drawing the 80 x 25 text screen as the adapter shows it: 8 x 14 cells
// of the VGA text font on a 640 x 350 picture of colour indices.
#pragma once

#include <cstdint>

#include "platform/TextConsole.h"

namespace kelvors {

// out receives 640 * 350 bytes, row-major. Blinking characters lose their
// foreground while blinkVisible is false; the cursor is drawn only while
// cursorVisible is true and its shape is not hidden.
void renderTextScreen(const TextConsole& console, bool blinkVisible, bool cursorVisible, std::uint8_t* out);

}  // namespace kelvors
