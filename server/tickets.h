#pragma once
// The server's desk for match tickets: issuing one on a fresh seed, and reading one back from
// an entry, checked against the tournament's key and clock.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/tournament/ticket.h"
#include "platform/tournament/ticket_signing.h"

namespace pd::server {

class TicketDesk {
 public:
  explicit TicketDesk(const TicketKey& key) : key_(key) {}
  /// A fresh ticket on a random seed, good for lifetime seconds from now (Unix seconds).
  MatchTicket issue(int64_t now, int64_t lifetime) const;
  /// The ticket in text when it is well formed, signed with the key and not expired at now;
  /// otherwise nothing, with why.
  std::optional<MatchTicket> check(std::string_view text, int64_t now, std::string& why) const;

 private:
  const TicketKey& key_;
};

/// The ticket line a recording carries, if any.
std::optional<std::string> recordedTicket(std::string_view recording);

/// Reads the key file, or makes it first when there is none and mayMake is set. Returns the
/// problem (naming the file, never the key), empty when key is loaded.
std::string loadTournamentKey(const std::string& path, bool mayMake, TicketKey& key);

}  // namespace pd::server
