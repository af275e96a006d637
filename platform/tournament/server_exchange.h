#pragma once
// What the game asks a tournament server and how it reads the replies, with no connection of
// its own: the desktop's and the browser's clients send the requests their own way and hand
// the replies here. A reply is untrusted: anything but the answer expected (a body that is not
// JSON, a field of the wrong type, an unknown status) reads as a failure that says so.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/tournament/platform_client.h"

namespace pd {

struct ServerRequest {
  std::string method;  // "GET" or "POST"
  std::string path;    // "/api/..."
  std::string body;
  std::string type;  // of the body
};

struct ServerReply {
  bool answered = false;  // an HTTP answer came, within the wait and the size limit
  int status = 0;
  std::string body;
  std::string failure;  // when none came: why, in a player's words
};

/// Seconds a client waits for one reply; past it the request has failed.
inline constexpr double kServerReplyWait = 10;
/// The API's replies are small; a longer one is not the tournament's and is not read.
inline constexpr size_t kMaxServerReplyBytes = 64 << 10;

ServerRequest ticketRequest(const std::string& player);
ServerRequest entryRequest(const std::string& recording);
ServerRequest verdictRequest(int64_t entry);

/// Why a request did not get what it asked for, for the player: no answer, or the server's
/// own error text, or its status.
std::string replyProblem(const ServerReply& r);

/// "ticket" with the ticket's line, or "ticket-refused" with the reason.
PlatformAnswer ticketAnswer(const ServerReply& r);

/// The server's receipt for an entry: its id once the server holds it; otherwise the problem
/// and whether sending the same entry again may ever succeed.
struct EntryReceipt {
  int64_t id = 0;
  std::string problem;
  bool worthResending = true;
};
EntryReceipt entryReceipt(const ServerReply& r);

/// What a reply about an entry says: decided (verified or refused), or still pending.
struct EntryVerdict {
  bool decided = false;
  PlatformAnswer answer;
};
EntryVerdict entryVerdict(const ServerReply& r);

}  // namespace pd
