#pragma once
// A new tournament key: random bytes from libcrypto in a file only its owner may read or
// write, made once on a tournament's first start.
#include <string>

namespace pd {

/// Creates the key file at path (and its folder) with a fresh random key. Fails, with the
/// problem, when anything is already there: a key is never overwritten. Empty when made.
std::string makeTicketKeyFile(const std::string& path);

}  // namespace pd
