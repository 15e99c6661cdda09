/*
 * Declares the one call that gives the name and version text.
 */
#pragma once

#include <string_view>

namespace kelvors {

std::string_view versionText();

}  // namespace kelvors
