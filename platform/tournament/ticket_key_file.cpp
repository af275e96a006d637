/*
 * Makes a new tournament key from 32 random bytes, kept as text: 64 hex digits and a line break,
 * 65 bytes in all. TicketKey::load() strips the line break and uses the 64 digits themselves as
 * the key, without decoding them.
 */
#include "platform/tournament/ticket_key_file.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace pd {

std::string makeTicketKeyFile(const std::string& path) {
  unsigned char raw[32];
  if (RAND_bytes(raw, int(sizeof raw)) != 1) return "no random bytes for a new key";
  std::string text;
  for (unsigned char c : raw) text += fmt::format("{:02x}", c);
  text += '\n';
  OPENSSL_cleanse(raw, sizeof raw);
  std::error_code ec;
  if (auto parent = std::filesystem::path(path).parent_path(); !parent.empty())
    std::filesystem::create_directories(parent, ec);
  // Owner-only from its creation, and never over something already there.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    OPENSSL_cleanse(text.data(), text.size());
    return fmt::format("cannot be created: {}", std::strerror(errno));
  }
  size_t put = 0;
  // write() may take only part of the text or be interrupted by a signal, so put counts what has
  // gone out.
  while (put < text.size()) {
    const ssize_t n = ::write(fd, text.data() + put, text.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    put += size_t(n);
  }
  const bool whole = put == text.size() && ::fsync(fd) == 0;
  ::close(fd);
  OPENSSL_cleanse(text.data(), text.size());
  // A partial file left here would make O_EXCL refuse the next attempt.
  if (!whole) {
    ::unlink(path.c_str());
    return "cannot be written whole";
  }
  return {};
}

}  // namespace pd
