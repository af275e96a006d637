#pragma once
// The verdict of `pegdrop verify`: what the replay reached against what the recording says.
#include <string>

namespace pd {

class Engine;
struct RecordingInfo;

/// Prints the scores the replay submitted and whether the recording holds the same, and
/// returns the exit code: 0 when it verifies, 1 when it does not.
int verifyVerdict(const Engine& replayed, const RecordingInfo& recording, const std::string& path);

}  // namespace pd
