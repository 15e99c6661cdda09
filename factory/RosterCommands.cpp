#include "factory/RosterCommands.h"

#include <algorithm>

#include "core/Roster.h"
#include "factory/NameRule.h"
#include "files/RobotFile.h"
#include "files/RobotFileIo.h"
#include "platform/LineInput.h"
#include "platform/Platform.h"
#include "textui/KeyHelpers.h"
#include "textui/TextWindow.h"

namespace kelvors {

namespace {

constexpr std::size_t CellNameWidth = 18;
constexpr std::string_view CellTail = "        ";

Robot& robotAt(Game& g, int slot) { return g.state.roster[static_cast<std::size_t>(slot)]; }

std::string shownName(std::string_view fileName) {
  // The extension is the last four characters, the dot included. A name
  // on disk is UTF-8, shown in the game's characters, as it is typed back.
  std::string base =
      upperCase(robotNameFromUtf8(fileName.substr(0, fileName.size() - std::min<std::size_t>(fileName.size(), 4))));
  // A Linux name may carry control characters; they are not let loose on
  // the console.
  for (char& c : base) {
    if (static_cast<unsigned char>(c) < 32) c = '?';
  }
  return base;
}

}  // namespace

void pressAKey(Game& g) {
  centreLine(g.io.console, "Press a key.");
  waitKey(g.io);
}

void tellAndWait(Game& g, std::string_view message) {
  centreLine(g.io.console, message);
  pressAKey(g);
}

std::optional<int> askSlot(Game& g, std::string_view question) {
  TextConsole& con = g.io.console;
  centrePrompt(con, 0, question);
  // The buffer is not emptied first: a key left by the listing's pause
  // answers here.
  const std::uint8_t k = readWholeKey(g.io.keyboard);
  if (k < '1' || k > '5') return std::nullopt;
  con.writeLn(std::string(1, static_cast<char>(k)));
  return k - '1';
}

std::vector<std::string> robotFileNames(const FileSystem& files) {
  std::vector<std::string> found = files.list(RobotFilePattern);
  std::vector<std::pair<std::string, std::string>> named;
  named.reserve(found.size());
  for (std::string& file : found) named.emplace_back(shownName(file), std::move(file));
  // By the name shown, so that "beta" does not come after "ZED"; the file
  // name breaks ties so that the order is the same on every machine.
  std::sort(named.begin(), named.end());
  std::vector<std::string> names;
  names.reserve(named.size());
  for (auto& entry : named) names.push_back(std::move(entry.first));
  return names;
}

std::string listingCell(std::string_view baseName) {
  // Written like a field of width 18: a longer name is not cut.
  std::string cell(CellNameWidth - std::min(CellNameWidth, baseName.size()), ' ');
  cell.append(baseName);
  cell.append(CellTail);
  return cell;
}

void listRobotFiles(Game& g) {
  TextConsole& con = g.io.console;
  const std::vector<std::string> names = robotFileNames(g.io.files);
  if (names.empty()) centreLine(con, "No Files Found...");
  int count = 0;
  for (const std::string& name : names) {
    ++count;
    // The window wraps to the next row after the third cell.
    con.write(listingCell(name));
    if (g.io.keyboard.keyPressed() && readWholeKey(g.io.keyboard) == key::Esc) break;
    if (count % NamesPerPage == 0) {
      con.writeLn();
      centreLine(con, "Press any key.");
      // The key stays in the buffer: the next name takes it (an Esc there
      // stops the listing one name later), and after the last name it
      // answers the command's question.
      waitKey(g.io);
    }
  }
  con.writeLn();
}

void loadCommand(Game& g) {
  const int slot = firstFreeSlot(g.state);
  if (slot < 0) {
    tellAndWait(g, NoPlaceMessage);
    return;
  }
  listRobotFiles(g);
  centrePrompt(g.io.console, static_cast<int>(NameMax), "Which one to Load:");
  showCursor(g.io);
  // Exactly as typed: no trimming, no change of case, no name rule.
  std::string name = readLine(g.io, NameMax);
  hideCursor(g.io);
  Robot& robot = robotAt(g, slot);
  if (name.empty()) {
    robot.name = "None";
    return;
  }
  robot.name = std::move(name);
  loadRobotFile(g, slot);
}

void saveCommand(Game& g) {
  if (!anySlotInUse(g.state)) {
    tellAndWait(g, "No Kelvors to save!");
    return;
  }
  listRobotFiles(g);
  const std::optional<int> slot = askSlot(g, "Which one to save? (1,2,3,4,5) ");
  if (!slot) return;
  // An empty slot is saved like any other, as "None".
  const std::string fileName = robotFileName(robotAt(g, *slot).name);
  // Whatever stands under the name is asked about before it is replaced:
  // a file that cannot be read, a named pipe, a link to a device or to
  // nothing. Only a folder is never replaced by a file.
  const EntryKind there = g.io.files.entryKind(fileName);
  if (there == EntryKind::Folder) {
    reportWriteError(g, *slot);
    return;
  }
  if (there != EntryKind::None || fileExists(g, fileName)) {
    centreLine(g.io.console, "That file already exists.");
    centreLine(g.io.console, "Do you want to overwrite it? (Y/N)");
    const std::uint8_t answer = readWholeKey(g.io.keyboard);
    if (answer == 'n' || answer == 'N') return;
  }
  // The writer replaces the file only once the new one is complete, so a
  // failure leaves the old file as it was.
  if (!writeRobotFile(g, *slot)) reportWriteError(g, *slot);
}

void cancelCommand(Game& g) {
  if (!anySlotInUse(g.state)) {
    tellAndWait(g, "No Kelvors to cancel!");
    return;
  }
  const std::optional<int> slot = askSlot(g, "Which one to cancel? (1,2,3,4,5) ");
  // No confirmation, and an empty slot is simply emptied again; the file on
  // disk stays.
  if (slot) clearSlot(g.state, *slot);
}

void renameCommand(Game& g) {
  if (!anySlotInUse(g.state)) {
    tellAndWait(g, "No Kelvors to rename!");
    return;
  }
  const std::optional<int> slot = askSlot(g, "Which one to rename? (1,2,3,4,5) ");
  if (!slot || robotAt(g, *slot).inUse == 0) return;
  showCursor(g.io);
  // The file keeps its old name; the next save writes one under the new.
  robotAt(g, *slot).name = askRobotName(g, "Enter new name:");
  hideCursor(g.io);
}

}  // namespace kelvors
