#pragma once
// The name a player is ranked under when none is given: made once per data folder and kept
// there, so each installation (each browser too: its data folder lives in the page's storage)
// is a player of its own instead of every one sharing a default name and its rate limits.
#include <string>

namespace pd {

struct KeptPlayerName {
  std::string name;
  std::string problem;  // why the name could not be kept (it is still used for this run)
};

/// The name in DATA/player-name, or a new "player-XXXXXX" kept there when the file is missing or
/// holds no valid name. Without a data folder: "player".
KeptPlayerName keptPlayerName(const std::string& dataDir);

/// Empty when the name is one a tournament server ranks: 1 to 32 bytes, no control character,
/// not only spaces.
std::string playerNameProblem(const std::string& name);

}  // namespace pd
