// Robot files on the game's side: reading a file into a roster slot and
// writing one from it, with the messages the player sees.
#pragma once

#include <string_view>

#include "core/GameState.h"
#include "files/RobotFile.h"
#include "platform/FileSystem.h"

namespace kelvors {

// Without a screen: reads the robot file `fileName` from `files`. A name
// that is not a plain file name (a path separator, a control character) is
// never looked for and gives NotFound.
RobotFileResult readRobotFile(const FileSystem& files, std::string_view fileName);
// Without a screen: writes `data` as the file of robot `robotName`
// (the name plus ".KEL"; an existing file whose name differs only in case
// is replaced). False when the name is not a plain file name or anything
// failed; the old file is then left as it was.
bool writeRobotData(FileSystem& files, std::string_view robotName, const RobotFileData& data);

// Reads the file named by the slot's name plus ".KEL" into the slot. On
// failure the reader's message is shown (reportLoadError) and the slot is
// left empty; callers test inUse.
void loadRobotFile(Game& game, int slot);
// Empties the slot and shows the message in yellow on red with a bell,
// then "Press a key." and takes one fresh key.
void reportLoadError(Game& game, int slot, std::string_view message);

// Writes the slot's robot to the file named by its name plus ".KEL". Shows
// nothing; on false the caller shows reportWriteError.
bool writeRobotFile(Game& game, int slot);
// The message for a failed write, in the style of reportLoadError; the slot
// keeps its robot.
void reportWriteError(Game& game, int slot);

// True when the file can be opened for reading; a name without a "." gets
// ".KEL".
bool fileExists(Game& game, std::string_view name);

}  // namespace kelvors
