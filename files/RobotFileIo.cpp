#include "files/RobotFileIo.h"

#include <string>

#include "core/Roster.h"
#include "platform/Platform.h"
#include "textui/KeyHelpers.h"
#include "textui/TextWindow.h"

namespace kelvors {

namespace {

bool validSlot(int slot) { return slot >= 0 && slot < RosterSize; }

// The reader's and the writer's failure reports look alike: a bell and the
// message in yellow on red, then "Press a key." and one fresh key.
void showFailure(Game& game, std::string_view message) {
  TextConsole& con = game.io.console;
  const std::uint8_t oldAttr = con.textAttr();
  con.setTextAttr(RefusalAttr);
  std::string line = "\a";
  line.append(message);
  centreLine(con, line);
  con.setTextAttr(oldAttr);
  centreLine(con, "Press a key.");
  readFreshKey(game.io);
}

}  // namespace

RobotFileResult readRobotFile(const FileSystem& files, std::string_view fileName) {
  RobotFileResult result;
  // A file that is there but cannot be opened, for want of permission, is
  // as good as missing.
  if (!isPlainFileName(fileName) || !files.readable(fileName)) {
    result.status = LoadStatus::NotFound;
    return result;
  }
  // Only as much as a robot file can hold is read: a huge file is decided
  // on from its start, in the same time and memory as any other.
  FileRead read = files.readStart(fileName, RobotFileReadLimit);
  if (read.status == ReadStatus::NotFound) {
    result.status = LoadStatus::NotFound;
    return result;
  }
  // The file was opened but a read failed (a bad disk, a file of the
  // system that cannot be read like one).
  if (read.status == ReadStatus::Failed) {
    result.status = LoadStatus::WrongFormat;
    return result;
  }
  return parseRobotFile(read.bytes);
}

bool writeRobotData(FileSystem& files, std::string_view robotName, const RobotFileData& data) {
  const std::string fileName = robotFileName(robotName);
  if (!isPlainFileName(fileName)) return false;
  return files.writeAtomic(fileName, formatRobotFile(data));
}

void loadRobotFile(Game& game, int slot) {
  if (!validSlot(slot)) return;
  Robot& robot = game.state.roster[static_cast<std::size_t>(slot)];
  RobotFileResult result = readRobotFile(game.io.files, robotFileName(robot.name));
  // A file saved before names were written in UTF-8 has the name's bytes.
  const std::string asBytes = robot.name + std::string(RobotFileExtension);
  if (result.status == LoadStatus::NotFound && asBytes != robotFileName(robot.name)) {
    result = readRobotFile(game.io.files, asBytes);
  }
  if (result.status != LoadStatus::Ok) {
    reportLoadError(game, slot, loadStatusMessage(result.status));
    return;
  }
  applyRobotFile(result.data, robot);
}

void reportLoadError(Game& game, int slot, std::string_view message) {
  if (!validSlot(slot)) return;
  clearSlot(game.state, slot);
  showFailure(game, message);
  game.state.roster[static_cast<std::size_t>(slot)].name = "None";
}

bool writeRobotFile(Game& game, int slot) {
  if (!validSlot(slot)) return false;
  const Robot& robot = game.state.roster[static_cast<std::size_t>(slot)];
  return writeRobotData(game.io.files, robot.name, robotFileData(robot));
}

void reportWriteError(Game& game, int slot) {
  if (!validSlot(slot)) return;
  const Robot& robot = game.state.roster[static_cast<std::size_t>(slot)];
  // The name may be why the write failed; its control characters are not
  // let loose on the console.
  std::string shown = robotFileName(robot.name);
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 32) c = '?';
  }
  showFailure(game, "Could not save " + shown + "!");
}

bool fileExists(Game& game, std::string_view name) {
  std::string fileName(name);
  if (fileName.find('.') == std::string::npos) fileName.append(RobotFileExtension);
  return isPlainFileName(fileName) && game.io.files.readable(fileName);
}

}  // namespace kelvors
