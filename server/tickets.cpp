#include "server/tickets.h"

#include <fmt/format.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <charconv>
#include <vector>

#include "platform/tournament/match_random.h"

namespace pd::server {

namespace {

constexpr std::string_view kPrefix = "pd1";

std::string hex(const unsigned char* p, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += fmt::format("{:02x}", p[i]);
  return s;
}

std::string mac(const std::string& key, std::string_view body) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  HMAC(EVP_sha256(), key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(body.data()),
       body.size(), out, &len);
  return hex(out, len);
}

std::vector<std::string_view> split(std::string_view s, char c) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == c) {
      out.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  return out;
}

template <class T>
bool number(std::string_view s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

}  // namespace

Ticket TicketSigner::issue(int64_t now, int64_t lifetime) const {
  unsigned char raw[24];
  RAND_bytes(raw, int(sizeof raw));
  Ticket t;
  uint64_t seed = 0;
  for (int i = 0; i < 8; ++i) seed = (seed << 8) | raw[i];
  t.seed = seed & kSeedMask;
  t.nonce = hex(raw + 8, 16);
  t.expires = now + lifetime;
  const std::string body = fmt::format("{}.{}.{}.{}", kPrefix, t.seed, t.nonce, t.expires);
  t.text = body + "." + mac(key_, body);
  return t;
}

std::optional<Ticket> TicketSigner::check(std::string_view text, std::string& why) const {
  const auto parts = split(text, '.');
  Ticket t;
  if (parts.size() != 5 || parts[0] != kPrefix || !number(parts[1], t.seed) || parts[2].size() != 32 ||
      !number(parts[3], t.expires)) {
    why = "the ticket is malformed";
    return std::nullopt;
  }
  const std::string_view body = text.substr(0, text.rfind('.'));
  const std::string want = mac(key_, body);
  if (parts[4].size() != want.size() || CRYPTO_memcmp(parts[4].data(), want.data(), want.size()) != 0) {
    why = "the ticket is not signed by this tournament";
    return std::nullopt;
  }
  t.nonce = std::string(parts[2]);
  t.text = std::string(text);
  return t;
}

std::optional<std::string> recordedTicket(std::string_view recording) {
  constexpr std::string_view kLine = "# ticket ";
  size_t pos = 0;
  while (pos < recording.size()) {
    size_t end = recording.find('\n', pos);
    if (end == std::string_view::npos) end = recording.size();
    std::string_view line = recording.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.rfind(kLine, 0) == 0) return std::string(line.substr(kLine.size()));
    pos = end + 1;
  }
  return std::nullopt;
}

}  // namespace pd::server
