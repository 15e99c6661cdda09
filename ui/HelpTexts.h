// The help windows of the factory: their lines, and writing them into the
// current text window.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/TextConsole.h"

namespace kelvors {

enum class HelpAlign : std::uint8_t { Blank, Centre, Left };

struct HelpLine {
  HelpAlign align = HelpAlign::Blank;
  std::string_view text;
};

struct HelpText {
  std::span<const HelpLine> lines;
  // The parts help fills its window to the last line; a line break after it
  // would scroll the window by one.
  bool breakAfterLast = true;
};

// The arrows of the PC character set, as the help texts show them.
inline constexpr char ArrowUp = '\x18';
inline constexpr char ArrowDown = '\x19';
inline constexpr char ArrowRight = '\x1A';
inline constexpr char ArrowLeft = '\x1B';

HelpText menuHelpText();     // F1 in the factory menu
HelpText partsHelpText();    // F1 on the parts panel
HelpText editorHelpText();   // F1 in the program editor
HelpText optionsHelpText();  // F1 in the battle options

// Writes the text from the cursor on: centred lines with centreLine, left
// lines from column 1, blank lines as a bare line break.
void writeHelpText(TextConsole& con, const HelpText& help);

}  // namespace kelvors
