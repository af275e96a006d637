#pragma once
// Match tickets: what a tournament hands a player for one attempt. A ticket fixes the match's
// seed, so a board cannot be practised before it counts, carries a nonce the tournament
// accepts once, and an expiry; all three are signed with the tournament's key (HMAC-SHA256).
// Its text is one line:
//
//   pegdrop-ticket 1 seed=8167339 nonce=<32 hex digits> expires=1798000000 mac=<64 hex digits>
//
// The MAC covers everything before " mac=". The game reads a ticket without any key; only
// the tournament (its server and `pegdrop verify --key`) signs and checks them
// (ticket_signing.h).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pd {

inline constexpr const char* kTicketPrefix = "pegdrop-ticket 1 ";
inline constexpr size_t kTicketNonceHex = 32;  // 16 random bytes
inline constexpr size_t kTicketMacHex = 64;    // HMAC-SHA256

struct MatchTicket {
  uint64_t seed = 0;     // the match's seed (53 bits, as every match seed)
  std::string nonce;     // lower-case hex, kTicketNonceHex digits
  int64_t expires = 0;   // seconds since 1970 (UTC); the ticket is good strictly before it
  std::string mac;       // lower-case hex, kTicketMacHex digits
  bool operator==(const MatchTicket&) const = default;
};

/// The part of the ticket's line that its MAC covers.
std::string ticketSignedText(const MatchTicket& t);
/// The whole line, without a line break.
std::string ticketText(const MatchTicket& t);
/// Reads a ticket's line (one trailing line break allowed). Returns the problem, or nothing
/// when out holds the ticket. Checks the form only: whether it is genuine is checkTicket's.
std::optional<std::string> parseTicket(std::string_view text, MatchTicket& out);

}  // namespace pd
