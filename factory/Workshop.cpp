/*
 * Fills a free roster slot with a new robot or reopens one already there; both commands end in the
 * edit screen for that slot. Making needs a free slot before it asks for name and password.
 * Editing needs a slot in use, then a matching password if the robot has one, and a refusal on the
 * way ends the command with the robot unchanged.
 */
#include "factory/Workshop.h"

#include <optional>
#include <string>

#include "core/Roster.h"
#include "factory/EditScreen.h"
#include "factory/NameRule.h"
#include "factory/RosterCommands.h"
#include "platform/LineInput.h"
#include "platform/Platform.h"
#include "textui/KeyHelpers.h"
#include "textui/TextWindow.h"

namespace kelvors {

namespace {

constexpr std::uint8_t DeniedAttr = RefusalAttr;
constexpr std::uint8_t WorkAttr = 0x17;
constexpr int PasswordReserve = 8;

// The typed password, shown as asterisks, exactly as typed.
std::string askPassword(Game& g) {
  centrePrompt(g.io.console, PasswordReserve, "Enter the Kelvor's password:");
  return readLine(g.io, PasswordMax, true);
}

}  // namespace

void makeCommand(Game& g) {
  const int slot = firstFreeSlot(g.state);
  if (slot < 0) {
    tellAndWait(g, NoPlaceMessage);
    return;
  }
  Robot& robot = g.state.roster[static_cast<std::size_t>(slot)];
  robot.credits = StartingCredits;
  // "excede" is how the game has always spelt it.
  centreLine(g.io.console, "The name cannot excede 8 letters.");
  showCursor(g.io);
  robot.name = askRobotName(g, "Enter the Kelvor's name:");
  robot.password = askPassword(g);
  hideCursor(g.io);
  // Set once both questions are answered, so the slot is marked as taken before its edit screen
  // opens.
  robot.inUse = 1;
  editScreen(g, slot);
}

void editCommand(Game& g) {
  TextConsole& con = g.io.console;
  if (!anySlotInUse(g.state)) {
    tellAndWait(g, "No Kelvors to edit!");
    return;
  }
  const std::optional<int> slot = askSlot(g, "Which one to edit? (1,2,3,4,5) ");
  if (!slot) return;
  const Robot& robot = g.state.roster[static_cast<std::size_t>(*slot)];
  if (robot.inUse == 0) return;
  if (!robot.password.empty()) {
    showCursor(g.io);
    const std::string typed = askPassword(g);
    hideCursor(g.io);
    // Both sides are put in capitals, so "abc" opens a robot whose password is "ABC".
    if (upperCase(typed) != upperCase(robot.password)) {
      con.setTextAttr(DeniedAttr);
      // The bell sounds as it is written; centring counts it as a character.
      centreLine(con, "\aAccess Denied!");
      // Put back before pressAKey, which would otherwise write its prompt in the refusal colours.
      con.setTextAttr(WorkAttr);
      pressAKey(g);
      return;
    }
  }
  editScreen(g, *slot);
}

}  // namespace kelvors
