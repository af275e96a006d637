#pragma once
// The verdict of `pegdrop verify`: what the replay reached against what the recording says.
//
// By default a recording is judged as a tournament entry: entryProblem's rules before the
// replay, then one match with one submission whose score the replay reaches with the same
// events, and, given the tournament's key, a ticket of that key, unexpired at the verifier's
// time and for the seed the match played. Without a key the ticket is not checked and the
// verdict says so; with one, nothing but an entry verifies. --dev judges a development
// recording: only its checksum, scores and events.
#include <cstdint>
#include <string>

namespace pd {

class Engine;
class TicketKey;
struct RecordingInfo;

struct VerifySettings {
  bool dev = false;               // development recording: no entry rules
  bool json = false;              // one JSON object instead of lines
  const TicketKey* key = nullptr;  // the tournament's key, when given
  int64_t now = 0;                // seconds since 1970, for the ticket's expiry
};

/// Prints the verdict and returns the exit code: 0 when the recording verifies, 1 when it does
/// not. replayed is null when the recording was refused before its replay, for before.
int verifyVerdict(Engine* replayed, const RecordingInfo& recording, const std::string& path,
                  const VerifySettings& settings, const std::string& before = {});

}  // namespace pd
