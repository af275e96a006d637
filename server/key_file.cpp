/*
 * Loads the tournament's key from disk and can create it on first use. Failures come back as a
 * text in problem with an empty key, so a caller has to look at problem first. A new key is
 * written and then read back through readKeyFile, so it passes the same checks as an old one.
 */
#include "server/key_file.h"

#include <fmt/format.h>
#include <openssl/rand.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/file_read.h"

namespace fs = std::filesystem;

namespace pd::server {

namespace {
constexpr size_t kMaxKeyBytes = 4096;
constexpr size_t kNewKeyBytes = 32;
}  // namespace

KeyFile readKeyFile(const std::string& path) {
  std::error_code ec;
  const auto st = fs::status(path, ec);
  if (ec || !fs::exists(st)) return {{}, fmt::format("key file {}: there is no such file", path)};
  const auto others = fs::perms::group_all | fs::perms::others_all;
  // The mask is 077: mode 0640 leaves 040 and is refused, 0600 leaves nothing and passes.
  if ((st.permissions() & others) != fs::perms::none)
    return {{}, fmt::format("key file {}: others may read or write it; make it readable by its owner only "
                            "(chmod 600)",
                            path)};
  FileText f = readRegularFile(path, kMaxKeyBytes);
  if (!f.text) return {{}, fmt::format("key file {}: {}", path, f.problem)};
  // Line ends at the end of the file are not part of the key, and they don't count towards its 16
  // bytes.
  std::string key = *f.text;
  while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
  if (key.size() < 16) return {{}, fmt::format("key file {}: a key needs at least 16 bytes", path)};
  return {key, {}};
}

KeyFile readOrMakeKeyFile(const std::string& path) {
  std::error_code ec;
  // symlink_status doesn't follow links, so a dangling link counts as present: no key is written
  // through it, and readKeyFile reports the missing file.
  if (fs::exists(fs::symlink_status(path, ec))) return readKeyFile(path);
  unsigned char raw[kNewKeyBytes];
  if (RAND_bytes(raw, int(sizeof raw)) != 1) return {{}, "no random source for a new key"};
  std::string hex;
  // 32 bytes become 64 hex digits, and the digits, not the raw bytes, are the key.
  for (unsigned char c : raw) hex += fmt::format("{:02x}", c);
  if (auto parent = fs::path(path).parent_path(); !parent.empty()) fs::create_directories(parent, ec);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return {{}, fmt::format("key file {}: cannot be created", path)};
    // Owner-only before the secret goes in.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
    if (ec) return {{}, fmt::format("key file {}: cannot be made private: {}", path, ec.message())};
    out << hex << "\n";
    if (!out.flush()) return {{}, fmt::format("key file {}: cannot be written", path)};
  }
  return readKeyFile(path);
}

}  // namespace pd::server
