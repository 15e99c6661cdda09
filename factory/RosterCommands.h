// The factory's commands that move robots between the roster and their
// files, or take them off the roster: load, save, cancel and rename, with
// the listing of the robot files in the folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameState.h"
#include "platform/FileSystem.h"

namespace kelvors {

// Robot files are found with this pattern, in any case.
inline constexpr std::string_view RobotFilePattern = "*.kel";
// The listing stops for a key after this many names (15 rows of three).
inline constexpr int NamesPerPage = 45;

// Load and make both refuse a full roster with this (two blanks after "!").
inline constexpr std::string_view NoPlaceMessage = "No place for new Kelvor!  You need to cancel one of them.";

// "Press a key." and a key awaited; the key stays in the buffer, so the
// factory menu takes it as its first.
void pressAKey(Game& g);
// A message on its own line, then pressAKey.
void tellAndWait(Game& g, std::string_view message);

// Asks `question` for a slot digit. Gives the slot index 0..4 with the digit
// echoed behind the question, or nothing (no echo) for any other key, which
// ends the calling command.
std::optional<int> askSlot(Game& g, std::string_view question);

// The robot files of the folder as the listing shows them: base names in
// capitals, sorted by that name.
std::vector<std::string> robotFileNames(const FileSystem& files);
// One cell of the listing: the name right-aligned in 18 columns, then eight
// blanks.
std::string listingCell(std::string_view baseName);
// Writes the listing at the cursor, three cells a row, pausing for a key
// after every 45 names; Esc stops it.
void listRobotFiles(Game& g);

void loadCommand(Game& g);
void saveCommand(Game& g);
void cancelCommand(Game& g);
void renameCommand(Game& g);

}  // namespace kelvors
