/*
 * Reads whole regular files up to a byte limit and puts failures into words. readRegularFile opens
 * the path once, then checks type and size and reads through that same descriptor, which Fd closes
 * on each return. notARegularFile only asks about the path and opens nothing; both take their
 * wording from kindOf.
 */
#include "platform/engine/file_read.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pd {

namespace {

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder, not a file";
  if (S_ISFIFO(mode)) return "is a FIFO, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  if (S_ISLNK(mode)) return "is a symbolic link, not a file";
  return "is not a regular file";
}

// Closes the descriptor on every way out.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

FileText readRegularFile(const std::string& path, std::size_t maxBytes, bool followLinks) {
  // Non-blocking, so opening a FIFO with no writer returns at once instead of waiting.
  int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | (followLinks ? 0 : O_NOFOLLOW);
  Fd f{::open(path.c_str(), flags)};
  if (f.fd < 0) {
    // O_NOFOLLOW makes open fail with ELOOP when the last part of the path is a link. With
    // followLinks set, ELOOP means too many links and gets the general message below.
    if (errno == ELOOP && !followLinks) return {std::nullopt, "is a symbolic link, not a file"};
    if (errno == ENOENT) return {std::nullopt, "does not exist"};
    return {std::nullopt, fmt::format("cannot be read ({})", std::strerror(errno))};
  }
  struct stat st {};
  if (::fstat(f.fd, &st) != 0)
    return {std::nullopt, fmt::format("cannot be read ({})", std::strerror(errno))};
  if (!S_ISREG(st.st_mode)) return {std::nullopt, kindOf(st.st_mode)};
  // With a limit of 10, a size of 10 passes and 11 is refused before any read.
  if (std::size_t(st.st_size) > maxBytes)
    return {std::nullopt, fmt::format("is too large ({} bytes, at most {})", st.st_size, maxBytes)};

  std::string text;
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(f.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {std::nullopt, fmt::format("cannot be read ({})", std::strerror(errno))};
    if (n == 0) break;
    // The file may grow while it is read.
    if (text.size() + std::size_t(n) > maxBytes)
      return {std::nullopt, fmt::format("is too large (more than {} bytes)", maxBytes)};
    text.append(buf, std::size_t(n));
  }
  return {std::move(text), {}};
}

std::string notARegularFile(const std::string& path) {
  struct stat st {};
  // A failed stat, for whatever reason, gives the same empty answer as a regular file.
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  return kindOf(st.st_mode);
}

}  // namespace pd
