/*
 * Holds the four help texts as constant tables of lines and writes any of them to the current text
 * window. Each line carries its alignment, built by the helpers blank, centre and left, and
 * writeHelpText goes through them in order. A text also has a flag saying whether a line break
 * follows its last line.
 */
#include "ui/HelpTexts.h"

#include <array>

#include "textui/TextWindow.h"

namespace kelvors {

namespace {

// These helpers keep only a view of the text, so they are meant for string literals, which live as
// long as the program.
constexpr HelpLine blank() { return HelpLine{HelpAlign::Blank, {}}; }
constexpr HelpLine centre(std::string_view text) { return HelpLine{HelpAlign::Centre, text}; }
constexpr HelpLine left(std::string_view text) { return HelpLine{HelpAlign::Left, text}; }

// "\x18" and friends are kept apart from the letters that follow them so
// that no hex escape swallows a letter.
constexpr std::array MenuHelp{
    centre("Help:"),
    blank(),
    centre("Esc to exit areas."),
    blank(),
    centre("Use the \x18/\x19"
           " keys or"),
    centre("these letters:"),
    centre("\"E\", \"L\", \"M\", \"C\", \"R\", \"S\" or \"O\"."),
    centre("to select an choice."),
    blank(),
    centre("Take note:"),
    centre("Cancel does not delete the"),
    centre("Kelvor from disk but instead"),
    centre("cancels the Kelvor from the"),
    centre("playing field."),
};

// The notes are left-aligned and the last of them closes the text, so this table is the one where
// the flag for the final line break matters.
constexpr std::array PartsHelp{
    centre("Help:"),
    centre("Use the \x18/\x19"
           " arrow keys to"),
    centre("move the bar up & down."),
    centre("Use the \x1B/\x1A"
           "keys to"),
    centre("decrease/increase the item."),
    blank(),
    centre("Press ENTER on \"Done\" when finished."),
    blank(),
    centre("Notes:"),
    left("Armor: Kelvor's defensive value"),
    left("Firepower: Kelvor's offensive value"),
    left("Max Cream: Starting # of shaving creams"),
    left("Max Energy: Kelvor's starting energy"),
    left("Max Memory: Max # of lines the memory"),
    left("Max Rockets: Starting # of rockets"),
    left("Rocket Range: Distance rockets travel"),
};

constexpr std::array EditorHelp{
    centre("Help:"),
    blank(),
    centre("Ctrl-Tab  changes windows"),
    centre("Alt-C   clears a line"),
    centre("Alt-D   deletes a line"),
    centre("Alt-E   erase to end of line"),
    centre("Alt-I   inserts a line"),
};

constexpr std::array OptionsHelp{
    centre("Help:"),
    blank(),
    centre("Maximum Barriers are the"),
    centre("number of tables, signs,"),
    centre("computers, and etc. on"),
    centre("battle field."),
    blank(),
    blank(),
    blank(),
    centre("Trace is an editing function"),
    centre("of Kelvors."),
};

}  // namespace

// The tables exist for the whole run, so a returned HelpText can be kept and used later.
HelpText menuHelpText() { return HelpText{MenuHelp, true}; }
// With false the cursor stays behind "Rocket Range: ..." instead of moving on, which in a window
// filled to its last row would scroll the top line away.
HelpText partsHelpText() { return HelpText{PartsHelp, false}; }
HelpText editorHelpText() { return HelpText{EditorHelp, true}; }
HelpText optionsHelpText() { return HelpText{OptionsHelp, true}; }

void writeHelpText(TextConsole& con, const HelpText& help) {
  for (std::size_t i = 0; i < help.lines.size(); ++i) {
    const HelpLine& line = help.lines[i];
    // Compared as i + 1, so the size is never reduced by one; a text without lines skips the loop
    // altogether.
    const bool last = i + 1 == help.lines.size();
    switch (line.align) {
      case HelpAlign::Blank:
        con.writeLn();
        break;
      case HelpAlign::Centre:
        centreLine(con, line.text);
        break;
      case HelpAlign::Left:
        con.gotoXY(1, con.whereY());
        // The flag is looked at for left-aligned lines only. A text that ends in a centred or
        // blank line comes out the same with true or false.
        if (last && !help.breakAfterLast) {
          con.write(line.text);
        } else {
          con.writeLn(line.text);
        }
        break;
    }
  }
}

}  // namespace kelvors
