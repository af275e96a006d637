/*
 * Holds the tournament's key and uses it to sign and check tickets. issueTicket() and
 * checkTicket() both run ticketSignedText() through TicketKey::mac(), so a change to that text
 * invalidates the tickets already issued. A key comes from the constructor or load(), and must
 * pass usable() before mac() will work with it.
 */
#include "platform/tournament/ticket_signing.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/tournament/match_random.h"

namespace pd {

namespace {

std::string hex(const unsigned char* bytes, size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out(2 * n, '0');
  for (size_t i = 0; i < n; ++i) {
    out[2 * i] = kDigits[bytes[i] >> 4];
    out[2 * i + 1] = kDigits[bytes[i] & 15];
  }
  return out;
}

// The lengths must match first, because CRYPTO_memcmp reads the same number of bytes from both
// sides.
bool sameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

// Closes the descriptor on every way out.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

TicketKey::TicketKey(std::string secret) : secret_(std::move(secret)) {}

TicketKey::~TicketKey() { wipe(); }

// Wiping the source leaves it empty, and so not usable(), whatever the string's move left behind.
TicketKey::TicketKey(TicketKey&& o) noexcept : secret_(std::move(o.secret_)) { o.wipe(); }

TicketKey& TicketKey::operator=(TicketKey&& o) noexcept {
  // Without this test, assigning a key to itself would wipe it before the move.
  if (this != &o) {
    wipe();
    secret_ = std::move(o.secret_);
    o.wipe();
  }
  return *this;
}

void TicketKey::wipe() {
  if (!secret_.empty()) OPENSSL_cleanse(secret_.data(), secret_.size());
  secret_.clear();
}

std::string TicketKey::load(const std::string& path) {
  // The old key goes first, so a load that fails leaves no usable key behind.
  wipe();
  // The checks are made on the file that was opened, so it cannot be swapped in between.
  Fd file{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
  if (file.fd < 0)
    return errno == ELOOP ? "is a symbolic link; name the key file itself"
                          : fmt::format("cannot be read: {}", std::strerror(errno));
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) return fmt::format("cannot be read: {}", std::strerror(errno));
  // O_NONBLOCK lets the open of a FIFO return at once, so that it is refused here instead of
  // waiting for a writer.
  if (!S_ISREG(st.st_mode)) return "is not a regular file";
  if (st.st_mode & (S_IRWXG | S_IRWXO))
    return fmt::format("may be read or written by others (mode {:o}); a key file must be its owner's alone "
                       "(chmod 600)",
                       st.st_mode & 0777);
  // The extra byte leaves room for the line break: 4097 bytes pass here, but without a final line
  // break usable() refuses them below.
  if (st.st_size > off_t(kMaxBytes + 1)) return fmt::format("is longer than a key ({} bytes at most)", kMaxBytes);
  std::string bytes(size_t(st.st_size), '\0');
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    // Zero means the file ended before the size fstat() gave, as when it is cut short meanwhile.
    if (n <= 0) {
      OPENSSL_cleanse(bytes.data(), bytes.size());
      return "cannot be read whole";
    }
    got += size_t(n);
  }
  if (!bytes.empty() && bytes.back() == '\n') bytes.pop_back();
  secret_ = std::move(bytes);
  if (!usable()) {
    // The size is taken before wipe() sets it to zero, for the message.
    const size_t n = secret_.size();
    wipe();
    return fmt::format("holds {} bytes; a key has {} to {}", n, kMinBytes, kMaxBytes);
  }
  return {};
}

std::string TicketKey::mac(std::string_view text) const {
  if (!usable()) throw std::logic_error("TicketKey::mac: no usable key");
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  if (!HMAC(EVP_sha256(), secret_.data(), int(secret_.size()), reinterpret_cast<const unsigned char*>(text.data()),
            text.size(), out, &n))
    throw std::runtime_error("HMAC-SHA256 failed");
  std::string result = hex(out, n);
  OPENSSL_cleanse(out, sizeof out);
  return result;
}

MatchTicket issueTicket(const TicketKey& key, uint64_t seed, int64_t expires) {
  unsigned char nonce[kTicketNonceHex / 2];
  if (RAND_bytes(nonce, int(sizeof nonce)) != 1) throw std::runtime_error("no random bytes for a ticket's nonce");
  MatchTicket t;
  t.seed = seed & kSeedMask;
  t.nonce = hex(nonce, sizeof nonce);
  t.expires = expires;
  // Signed last, since the MAC covers the seed as masked, the nonce and the expiry.
  t.mac = key.mac(ticketSignedText(t));
  return t;
}

TicketCheck checkTicket(const MatchTicket& t, const TicketKey& key, int64_t now, std::optional<uint64_t> playedSeed,
                        const std::function<bool(std::string_view)>& nonceUsed) {
  // The signature first: what an unsigned ticket says means nothing.
  if (!key.usable()) return {"there is no key to check it with"};
  if (!sameText(key.mac(ticketSignedText(t)), t.mac)) return {"its signature is not the tournament's"};
  if (now >= t.expires) return {fmt::format("it expired at {} (the time is now {})", t.expires, now)};
  if (playedSeed && *playedSeed != t.seed)
    return {fmt::format("it is for the match seed {}, the match played {}", t.seed, *playedSeed)};
  // The caller's lookup runs only for a ticket that has passed the other checks.
  if (nonceUsed && nonceUsed(t.nonce)) return {fmt::format("it was used before (nonce {})", t.nonce)};
  return {};
}

}  // namespace pd
