#include "factory/Printout.h"

#include "core/Parts.h"
#include "factory/NumberField.h"
#include "platform/Platform.h"
#include "textui/KeyHelpers.h"
#include "textui/TextWindow.h"

namespace kelvors {

namespace {

// Carriage return, line feed and the bell before a printer message; the
// message itself is not ended, so it stays in the one-line window.
void reportPrinterTrouble(Game& g, std::string_view message) {
  g.io.console.write("\r\n\a");
  g.io.console.write(message);
  waitKey(g.io);
}

}  // namespace

std::vector<std::string> printoutLines(const Robot& robot) {
  std::vector<std::string> lines{"", "Name:        " + robot.name};
  for (const auto& part : PartsOf<Robot>) lines.push_back(std::string(part.label) + rightAligned(robot.*part.field));
  lines.emplace_back();
  int last = ProgramLines;
  while (last >= 1 && robot.program[static_cast<std::size_t>(last)].empty()) --last;
  // Lines are printed exactly as stored, trailing blanks included.
  for (int i = 1; i <= last; ++i) lines.push_back(rightAligned(i) + "  " + robot.program[static_cast<std::size_t>(i)]);
  return lines;
}

void printRobot(Game& g, int slot) {
  centrePrompt(g.io.console, 0, "Is the printer ready?");
  // Every key means yes; it stays in the buffer for the edit screen.
  waitKey(g.io);
  Printer& printer = g.io.printer;
  if (!printer.ready()) {
    reportPrinterTrouble(g, "The printer isn't ready!");
    return;
  }
  for (const std::string& line : printoutLines(g.state.roster[static_cast<std::size_t>(slot)])) {
    if (!printer.write(line + "\r\n")) {
      reportPrinterTrouble(g, "Printer error!");
      return;
    }
  }
}

}  // namespace kelvors
