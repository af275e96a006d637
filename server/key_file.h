#pragma once
// The tournament's key: a file that only its owner may read. The key is never logged.
#include <string>

namespace pd::server {

struct KeyFile {
  std::string key;      // the secret, when it was read
  std::string problem;  // otherwise, what is wrong with the file
};

/// Reads the key at path. A file that others may read or write is refused.
KeyFile readKeyFile(const std::string& path);

/// Reads the key at path, making a new random one (readable by its owner only) when there is
/// no file yet.
KeyFile readOrMakeKeyFile(const std::string& path);

}  // namespace pd::server
