#pragma once
// The tournament's match tickets as the server sees them: issuing one (a fresh seed and nonce,
// an expiry, the signature) and reading one back from an entry.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pd::server {

struct Ticket {
  uint64_t seed = 0;    // the match seed the game plays
  std::string nonce;    // names the ticket in the store; each is accepted once
  int64_t expires = 0;  // Unix seconds
  std::string text;     // the signed form the game carries and the recording holds
};

class TicketSigner {
 public:
  /// key: the tournament's secret, as read from its key file.
  explicit TicketSigner(std::string key) : key_(std::move(key)) {}
  /// A fresh ticket valid for lifetime seconds from now (Unix seconds).
  Ticket issue(int64_t now, int64_t lifetime) const;
  /// The ticket the text holds when its signature is the tournament's; otherwise nothing, with
  /// why (expiry is not checked here: the caller knows its clock).
  std::optional<Ticket> check(std::string_view text, std::string& why) const;

 private:
  std::string key_;
};

/// The ticket text a recording carries, if any.
std::optional<std::string> recordedTicket(std::string_view recording);

}  // namespace pd::server
