// An owner's token: 256 random bits from the operating system, shown to the
// owner once; the hill keeps only its SHA-256 and compares in constant time.
#pragma once

#include <string>
#include <string_view>

namespace kelvors::hill {

// 64 hexadecimal digits; throws when the system gives no randomness.
std::string makeToken();
// The SHA-256 of the token, in hexadecimal.
std::string hashToken(std::string_view token);
// Whether two hashes are equal, in a time that depends only on their length.
bool sameHash(std::string_view a, std::string_view b);
// The token of an "Authorization: Bearer TOKEN" header, or nothing.
std::string bearerToken(std::string_view header);

}  // namespace kelvors::hill
