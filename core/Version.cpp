#include "core/Version.h"

namespace kelvors {

std::string_view versionText() { return "Kelvors " KELVORS_VERSION; }

}  // namespace kelvors
