#pragma once
// The tournament's side of match tickets: its key, issuing a signed ticket, and checking one.
// The cryptography is libcrypto's (HMAC-SHA256, the random nonce, the constant-time compare).
//
// The key is a secret: it is never logged, traced, recorded or printed, and a key file that
// anyone but its owner may read or write is refused.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/tournament/ticket.h"

namespace pd {

class TicketKey {
 public:
  /// Fewest and most bytes of a key.
  static constexpr size_t kMinBytes = 32, kMaxBytes = 4096;

  /// A key of these bytes (a server's configured secret; tests). Check usable() before use.
  explicit TicketKey(std::string secret = {});
  ~TicketKey();
  TicketKey(const TicketKey&) = delete;
  TicketKey& operator=(const TicketKey&) = delete;
  TicketKey(TicketKey&& o) noexcept;
  TicketKey& operator=(TicketKey&& o) noexcept;

  /// Reads a key file: a regular file, readable and writable by its owner only, holding at
  /// least kMinBytes (one trailing line break is not part of the key). Returns the problem,
  /// naming the file but never its contents; empty when the key is loaded.
  std::string load(const std::string& path);
  bool usable() const { return secret_.size() >= kMinBytes && secret_.size() <= kMaxBytes; }

  /// HMAC-SHA256 of text with this key, in lower-case hex.
  std::string mac(std::string_view text) const;

 private:
  void wipe();
  std::string secret_;
};

/// A new ticket for a match of this seed (kept to 53 bits), good until expires (seconds
/// since 1970), with a fresh random nonce, signed with key.
MatchTicket issueTicket(const TicketKey& key, uint64_t seed, int64_t expires);

/// What checkTicket found: nothing wrong when reason is empty.
struct TicketCheck {
  std::string reason;  // "its signature is not the tournament's", "it expired at ...", ...
  explicit operator bool() const { return reason.empty(); }
};

/// Whether a ticket counts: signed with key, not expired at now (seconds since 1970, the
/// checker's clock, never the match's), for the seed the match played (when given), and its
/// nonce not used before (when nonceUsed is given: the tournament keeps the used nonces).
TicketCheck checkTicket(const MatchTicket& t, const TicketKey& key, int64_t now,
                        std::optional<uint64_t> playedSeed = std::nullopt,
                        const std::function<bool(std::string_view nonce)>& nonceUsed = {});

}  // namespace pd
