#pragma once
// What a recording must be to count as a tournament entry, judged from its text before any
// replay: made by a recorder that names its build and content, of this build's content, with
// nothing after its checksum, no option that changes the match, and only a person's input
// (touches, the mouse and the keys the game answers for a player).
#include <string>

namespace pd {

struct GameFacts;
struct RecordingInfo;
struct Script;

/// Why the recording cannot be an entry, or empty when its text allows one. game is what this
/// build's game told of itself (null: nothing to compare against, itself a reason).
std::string entryProblem(const RecordingInfo& rec, const Script& script, const GameFacts* game);

}  // namespace pd
