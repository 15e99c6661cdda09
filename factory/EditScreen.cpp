#include "factory/EditScreen.h"

#include <string>
#include <string_view>

#include "factory/NumberField.h"
#include "factory/Printout.h"
#include "factory/ProgramEditor.h"
#include "platform/LineInput.h"
#include "platform/Platform.h"
#include "textui/KeyHelpers.h"
#include "textui/TextWindow.h"
#include "ui/PopUp.h"

namespace kelvors {

namespace {

// The three boxes share their edges with each other and with the factory's
// double frame, so each has its own frame string of junction characters:
// top-left, top, top-right, right, bottom-right, bottom, bottom-left, left.
constexpr std::string_view PanelFrame = "\xC7\xC4\xC2\xB3\xCF\xCD\xC8\xBA";
// While the editor runs the panel's top-right corner is drawn as a plain
// corner, which the line-number box covers at once.
constexpr std::string_view InactivePanelFrame = "\xC7\xC4\xBF\xB3\xCF\xCD\xC8\xBA";
constexpr std::string_view NumberFrame = "\xC2\xC4\xC2\xB3\xCF\xCD\xCF\xB3";
constexpr std::string_view MemoryFrame = "\xC2\xC4\xB6\xBA\xBC\xCD\xCF\xB3";

struct Box {
  int left, top, right, bottom;
};
constexpr Box PanelBox{1, 8, 34, 24};
constexpr Box NumberBox{34, 8, 38, 24};
constexpr Box MemoryBox{38, 8, TextConsole::Cols, 24};

constexpr std::uint8_t ActiveFrame = 0x1F;
constexpr std::uint8_t InactiveFrame = 0x19;
constexpr std::uint8_t BarOn = HighlightBarAttr;
constexpr int HeadingRow = 7;
constexpr int BarFirstCol = 8;
constexpr int BarLastCol = 25;
constexpr int BottomLineRow = 23;

void drawFrame(Game& g, const Box& box, std::string_view frame, std::uint8_t attr, bool clear) {
  drawBox(g.io.console, box.left, box.top, box.right, box.bottom, frame, attr, clear);
}

void panelWindow(TextConsole& con) {
  con.window(PanelBox.left + 1, PanelBox.top + 1, PanelBox.right - 1, PanelBox.bottom - 1);
}

void memoryWindow(TextConsole& con) {
  con.window(MemoryBox.left + 1, MemoryBox.top + 1, MemoryBox.right - 1, MemoryBox.bottom - 1);
}

// The panel's bottom line, where the password is typed and the printer's
// question and messages go.
void bottomLineWindow(TextConsole& con) {
  con.window(PanelBox.left + 1, BottomLineRow, PanelBox.right - 1, BottomLineRow);
}

void setBar(TextConsole& con, int selected, std::uint8_t attr) {
  for (int col = BarFirstCol; col <= BarLastCol; ++col) putAttr(con, col, selected + 2, attr);
}

std::int16_t* partOf(Robot& robot, int selected) {
  for (const auto& part : PartsOf<Robot>) {
    if (part.panelItem != 0 && part.panelItem == selected) return &(robot.*part.field);
  }
  return nullptr;
}

// A label and a number. A number that shrank from four characters to three
// would leave its old last digit behind, so the rest of the row is cleared.
void writeValueLine(TextConsole& con, std::string_view text) {
  con.write(text);
  con.clrEol();
  con.writeLn();
}

void newPassword(Game& g, Robot& robot, int selected) {
  TextConsole& con = g.io.console;
  setBar(con, selected, BarOn);
  bottomLineWindow(con);
  showCursor(g.io);
  con.write("Enter new password:");
  // The key that ends the wait is the password's first character.
  waitKey(g.io);
  con.writeLn();
  robot.password = readLine(g.io, PasswordMax, true);
  hideCursor(g.io);
  con.clrScr();
  panelWindow(con);
}

void printOut(Game& g, int slot, int selected) {
  TextConsole& con = g.io.console;
  setBar(con, selected, BarOn);
  bottomLineWindow(con);
  printRobot(g, slot);
  con.clrScr();
  panelWindow(con);
}

void drawHeading(Game& g, const Robot& robot) {
  TextConsole& con = g.io.console;
  con.window(1, 1, TextConsole::Cols, TextConsole::Rows);
  con.setTextColor(colour::LightGreen);
  con.gotoXY(1, HeadingRow);
  centreLine(con, "Editing: " + robot.name);
  con.setTextColor(colour::LightGrey);
}

}  // namespace

void drawPartsPanel(Game& g, int slot) {
  TextConsole& con = g.io.console;
  const Robot& r = g.state.roster[static_cast<std::size_t>(slot)];
  con.gotoXY(1, 1);
  con.writeLn();  // window line 1 is left as it is
  writeValueLine(con, "     You have " + rightAligned(r.credits) + " credits");
  centreLine(con, "to purchase parts.");
  // The traded parts, each on its item's row, in the printout's words.
  for (const auto& part : PartsOf<Robot>) {
    if (part.panelItem != 0) writeValueLine(con, "       " + std::string(part.label) + rightAligned(r.*part.field));
  }
  centreLine(con, "Edit Kelvor Memory");
  centreLine(con, "Enter New Password");
  centreLine(con, "Print Out Kelvor");
  centreLine(con, "Done");
}

void adjustAttribute(Robot& robot, std::int16_t& attribute, int creditDelta, int attributeDelta) {
  if (creditDelta < 0 && robot.credits < 1) return;
  if (attributeDelta > 0 && attribute >= PartMax) return;
  if (attributeDelta < 0 && attribute <= PartMin) return;
  robot.credits = wrap16(robot.credits + creditDelta);
  attribute = wrap16(attribute + attributeDelta);
}

bool editMemory(Game& g, int slot, int& selected) {
  TextConsole& con = g.io.console;
  drawFrame(g, PanelBox, InactivePanelFrame, InactiveFrame, false);
  drawFrame(g, MemoryBox, MemoryFrame, ActiveFrame, true);
  drawFrame(g, NumberBox, NumberFrame, ActiveFrame, true);
  selected = selection::EditMemory;
  setBar(con, selected, BarOn);

  memoryWindow(con);
  showProgramPage(g, g.state.roster[static_cast<std::size_t>(slot)].program, 1);
  con.gotoXY(1, 1);
  const int result = editProgram(g, slot);

  // The memory area keeps the last view of the program.
  panelWindow(con);
  drawFrame(g, MemoryBox, MemoryFrame, InactiveFrame, false);
  drawFrame(g, NumberBox, NumberFrame, InactiveFrame, false);
  drawFrame(g, PanelBox, PanelFrame, ActiveFrame, false);
  return result == 0;
}

void editScreen(Game& g, int slot) {
  TextConsole& con = g.io.console;
  Robot& robot = g.state.roster[static_cast<std::size_t>(slot)];
  con.clrScr();
  drawHeading(g, robot);

  drawFrame(g, MemoryBox, MemoryFrame, InactiveFrame, true);
  drawFrame(g, NumberBox, NumberFrame, InactiveFrame, true);
  drawFrame(g, PanelBox, PanelFrame, ActiveFrame, false);

  memoryWindow(con);
  showProgramPage(g, robot.program, 1);
  drawLineNumbers(g, 1);

  panelWindow(con);
  drawPartsPanel(g, slot);
  int selected = selection::Armor;
  setBar(con, selected, BarOn);

  bool done = false;
  while (!done) {
    // The keyboard yields while it is empty, so this wait stays idle.
    while (!g.io.keyboard.keyPressed()) {
    }
    setBar(con, selected, con.textAttr());
    const std::uint8_t k = g.io.keyboard.readKey();
    if (k == 0) {
      const std::uint8_t scanCode = g.io.keyboard.readKey();
      std::int16_t* part = partOf(robot, selected);
      if (scanCode == scan::Up) {
        --selected;
      } else if (scanCode == scan::Down) {
        ++selected;
      } else if (scanCode == scan::Left && part != nullptr) {
        adjustAttribute(robot, *part, +1, -1);
      } else if (scanCode == scan::Right && part != nullptr) {
        adjustAttribute(robot, *part, -1, +1);
      } else if (scanCode == scan::F1) {
        // The key that closes the help is this loop's next key.
        popUp(g, PopUpKind::PartsHelp, 19, 6, 61, 23);
      } else if (scanCode == scan::BackTab) {
        done = editMemory(g, slot, selected);
      }
    } else if (k == key::Esc) {
      return;
    } else if (k == key::Enter) {
      if (selected == selection::EditMemory) {
        done = editMemory(g, slot, selected);
      } else if (selected == selection::NewPassword) {
        newPassword(g, robot, selected);
      } else if (selected == selection::PrintOut) {
        printOut(g, slot, selected);
      } else if (selected == selection::Done) {
        done = true;
      }
    }
    if (selected < selection::Armor) selected = selection::Done;
    if (selected > selection::Done) selected = selection::Armor;
    drawPartsPanel(g, slot);
    setBar(con, selected, BarOn);
  }
}

}  // namespace kelvors
