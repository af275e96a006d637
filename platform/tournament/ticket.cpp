/*
 * Writes a match ticket as one line of text and reads it back strictly, with the fields in a fixed
 * order and one space between them. Each value has a single accepted spelling, so a parsed ticket
 * is written back as the same text, save for a final line break. The mac is checked here for its
 * form only.
 */
#include "platform/tournament/ticket.h"

#include <fmt/format.h>

#include <charconv>

#include "platform/tournament/match_random.h"

namespace pd {

namespace {

bool isLowerHex(std::string_view s, size_t digits) {
  return s.size() == digits && s.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// "name=VALUE" at the front of rest, up to the next space (or the end when last).
std::optional<std::string_view> field(std::string_view& rest, std::string_view name, bool last) {
  const std::string prefix = fmt::format("{}=", name);
  if (rest.substr(0, prefix.size()) != prefix) return std::nullopt;
  rest.remove_prefix(prefix.size());
  const size_t space = rest.find(' ');
  // A space must follow every field but the last: "seed=7 nonce=..." gives "7" and leaves rest at
  // "nonce=", while text after the mac fails.
  if (last != (space == std::string_view::npos)) return std::nullopt;
  std::string_view value = rest.substr(0, space);
  rest.remove_prefix(last ? rest.size() : space + 1);
  return value;
}

template <class T>
bool whole(std::string_view s, T& out) {
  // One spelling per number: digits only, no sign, no leading zero.
  if (s.empty() || s[0] < '0' || s[0] > '9' || (s.size() > 1 && s[0] == '0')) return false;
  // Overflow shows in ec and trailing characters in ptr: "12a" stops at the a and is rejected.
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

// Field order and spacing must stay in step with parseTicket.
std::string ticketSignedText(const MatchTicket& t) {
  return fmt::format("{}seed={} nonce={} expires={}", kTicketPrefix, t.seed, t.nonce, t.expires);
}

std::string ticketText(const MatchTicket& t) {
  return fmt::format("{} mac={}", ticketSignedText(t), t.mac);
}

// Returns the problem, or nothing on success. Fields gather in a local ticket, so out is untouched
// on failure.
std::optional<std::string> parseTicket(std::string_view text, MatchTicket& out) {
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  const std::string_view prefix = kTicketPrefix;
  if (text.substr(0, prefix.size()) != prefix)
    return fmt::format("not a ticket: it does not start with \"{}\"", prefix);
  std::string_view rest = text.substr(prefix.size());
  MatchTicket t;
  auto seed = field(rest, "seed", false);
  // whole must run before the range test, which reads the seed it fills.
  if (!seed || !whole(*seed, t.seed) || t.seed > kSeedMask)
    return std::string("seed= must be a whole number below 2^53");
  auto nonce = field(rest, "nonce", false);
  if (!nonce || !isLowerHex(*nonce, kTicketNonceHex))
    return fmt::format("nonce= must be {} lower-case hexadecimal digits", kTicketNonceHex);
  t.nonce = std::string(*nonce);
  auto expires = field(rest, "expires", false);
  if (!expires || !whole(*expires, t.expires) || t.expires < 0)
    return std::string("expires= must be a whole number of seconds since 1970");
  auto mac = field(rest, "mac", true);
  if (!mac || !isLowerHex(*mac, kTicketMacHex))
    return fmt::format("mac= must be {} lower-case hexadecimal digits, and the last field", kTicketMacHex);
  t.mac = std::string(*mac);
  out = std::move(t);
  return std::nullopt;
}

}  // namespace pd
