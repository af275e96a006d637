#pragma once
// `pegdrop-server replayer --key FILE`: a replay worker that verifies many entries in one
// process with the game's own verify, saving a program start per entry. Each line of its input
// is "NOW PATH" (the entry's arrival, Unix seconds, and its recording); it answers with the
// verdict's JSON line and "#end CODE", CODE being verify's exit code.
#include <string>
#include <vector>

namespace pd::server {

int runReplayer(const std::vector<std::string>& verifyOptions);

}  // namespace pd::server
