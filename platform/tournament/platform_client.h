#pragma once
// The connection to a tournament server (--platform-url). It works beside the game thread and
// never blocks it: requests are queued, and their answers are taken at the start of a frame,
// as the frame's input, so the input journal holds them and a recording replays them without
// any server. An answer is a kind and a text:
//   "ticket" LINE                    a ticket for the player's next match
//   "ticket-refused" REASON          no ticket (the server refused or did not answer)
//   "verified" "SCORE RANK PLAYERS"  the entry was verified: its score and rank among PLAYERS
//   "refused" REASON                 the entry was replayed and refused
//   "unsent" REASON                  the entry did not reach the server (kept to send again)
// The browser build supplies its own client behind the same interface.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pd {

struct PlatformAnswer {
  std::string kind, text;
};

class PlatformClient {
 public:
  virtual ~PlatformClient() = default;
  virtual void requestTicket(const std::string& player) = 0;
  /// Sends a match's recording as an entry and follows it to its verdict.
  virtual void sendEntry(const std::string& recording) = 0;
  /// The answers that arrived since the last call, in order.
  virtual std::vector<PlatformAnswer> takeAnswers() = 0;
};

/// The kinds of answer above; false for anything else.
bool isPlatformAnswerKind(const std::string& kind);

/// A client of the server at url ("http://HOST:PORT"). Recordings not yet acknowledged wait in
/// pendingDir (when it is not empty) and are sent again when the next client starts.
std::unique_ptr<PlatformClient> makeHttpPlatformClient(const std::string& url, const std::string& pendingDir);

/// Why url cannot name a tournament server; empty when it can.
std::string platformUrlProblem(const std::string& url);

}  // namespace pd
