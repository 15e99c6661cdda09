/*
 * Returns the program's name and version as a view of a string literal, valid throughout the run.
 */
#include "core/Version.h"

namespace kelvors {

std::string_view versionText() { return "Kelvors 1.0"; }

}  // namespace kelvors
