/*
 * Keeps the files of a few folders in a key-value store, as base64 under the prefix plus the
 * file's path. restore writes stored files to disk; sync then carries changes the other way,
 * storing new or altered files and removing the keys of deleted ones. Both work against stored_,
 * the bytes last known to be in the store, so an unchanged file costs a read and a comparison but
 * no write. Problems are returned as text, and each is repeated only when it changes or after the
 * file has been stored again.
 */
#include "platform/host/file_mirror.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "platform/engine/file_read.h"

namespace fs = std::filesystem;

namespace pd {

namespace {

constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int digitValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Closing before the test flushes the buffer, so a write that fails only at that point still
// counts as a failure.
bool writeWhole(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), std::streamsize(bytes.size()));
  f.close();
  return bool(f);
}

}  // namespace

// Each three bytes become four digits, and a short last group is filled with '='. The single byte
// "M" (77) gives n = 0x4D0000, whose top two groups of six bits are 19 and 16, hence "TQ==".
std::string toBase64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size()) n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) n |= uint8_t(bytes[i + 2]);
    out += kDigits[(n >> 18) & 63];
    out += kDigits[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  return out;
}

// Strict: the length must be a multiple of four, and '=' may stand only in the last two places of
// the last group. Empty text is valid and gives empty bytes, so an empty file survives the round
// trip.
std::optional<std::string> fromBase64(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + k];
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++pad;
        continue;
      }
      if (pad > 0) return std::nullopt;  // a digit after padding
      v[k] = digitValue(c);
      if (v[k] < 0) return std::nullopt;
    }
    const uint32_t n = uint32_t(v[0]) << 18 | uint32_t(v[1]) << 12 | uint32_t(v[2]) << 6 | uint32_t(v[3]);
    out += char(n >> 16);
    // Each '=' stands for one byte fewer: "TQ==" has pad 2 and yields only the first byte, "M".
    if (pad < 2) out += char((n >> 8) & 0xff);
    if (pad < 1) out += char(n & 0xff);
  }
  return out;
}

FileMirror::FileMirror(KeyValueStore& store, std::string prefix, std::vector<std::string> folders)
    : store_(store), prefix_(std::move(prefix)) {
  for (const std::string& f : folders) {
    fs::path p = fs::path(f).lexically_normal();
    if (!p.has_filename()) p = p.parent_path();  // "/a/b/" is "/a/b"
    folders_.push_back(p.string());
  }
}

// The file a key stands for, when it names one directly inside a kept folder.
std::optional<std::string> FileMirror::folderPathOf(const std::string& key) const {
  if (key.rfind(prefix_, 0) != 0) return std::nullopt;
  const fs::path path(key.substr(prefix_.size()));
  const std::string name = path.filename().string();
  if (name.empty() || name == "." || name == "..") return std::nullopt;
  // Comparing the parent as written keeps a stored key from reaching elsewhere: with /a/b kept,
  // /a/b/c passes, while /a/b/x/c and /a/b/../c do not.
  for (const std::string& folder : folders_)
    if (path.parent_path() == fs::path(folder)) return path.string();
  return std::nullopt;
}

// Remembers the last problem of each key or path, because sync runs after each frame and would
// otherwise repeat the same message every time.
void FileMirror::reportOnce(const std::string& what, std::string problem, std::vector<std::string>& out) {
  auto it = problems_.find(what);
  if (it != problems_.end() && it->second == problem) return;
  problems_[what] = problem;
  out.push_back(std::move(problem));
}

std::vector<std::string> FileMirror::restore() {
  std::vector<std::string> problems;
  std::error_code ec;
  for (const std::string& folder : folders_) fs::create_directories(folder, ec);
  for (const std::string& key : store_.keys(prefix_)) {
    auto path = folderPathOf(key);
    if (!path) {
      reportOnce(key, fmt::format("stored file {}: not in a folder the game keeps; left alone", key),
                 problems);
      continue;
    }
    auto value = store_.get(key);
    auto bytes = value ? fromBase64(*value) : std::nullopt;
    if (!bytes) {
      // Not the file it is kept for: set aside as a broken settings file is, so the game's next
      // save of that file does not overwrite it. Moved only once the copy is stored.
      const std::string aside = *path + ".corrupt";
      const bool free = !store_.get(key + ".corrupt") && !fs::exists(aside);  // never over an earlier one
      // The order protects the data: the copy goes into the store, then onto disk, and only then
      // is the original key removed. If either write fails, the original stays.
      if (value && free && store_.set(key + ".corrupt", toBase64(*value)) && writeWhole(aside, *value)) {
        store_.remove(key);
        // Recorded as already stored, so a later sync of this mirror does not write the copy
        // again.
        stored_[aside] = *value;
        reportOnce(key, fmt::format("stored file {}: not base64; set aside as {}", key, aside), problems);
      } else {
        reportOnce(key, fmt::format("stored file {}: not base64; left alone", key), problems);
      }
      continue;
    }
    if (!writeWhole(*path, *bytes)) {
      reportOnce(key, fmt::format("stored file {}: cannot be written back", key), problems);
      continue;
    }
    stored_[*path] = std::move(*bytes);
  }
  loaded_ = true;
  return problems;
}

std::vector<std::string> FileMirror::sync() {
  std::vector<std::string> problems;
  // A mirror that never ran restore learns the store's contents here. This also lets the last loop
  // find keys whose files are gone; keys outside the folders or not base64 stay out of stored_, so
  // they are not removed.
  if (!loaded_) {
    // What the store already holds need not be stored again.
    for (const std::string& key : store_.keys(prefix_))
      if (auto path = folderPathOf(key))
        if (auto value = store_.get(key))
          if (auto bytes = fromBase64(*value)) stored_[*path] = std::move(*bytes);
    loaded_ = true;
  }
  // A file that cannot be read now keeps what is stored of it; so does a folder that cannot
  // be listed.
  std::set<std::string> present, listed;
  for (const std::string& folder : folders_) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) continue;
    listed.insert(fs::path(folder).string());
    for (const auto& entry : it) {
      std::error_code kindEc;
      if (!entry.is_regular_file(kindEc)) continue;
      const std::string path = entry.path().string();
      // Entered before the read, so that a file which exists but cannot be read is not taken for a
      // deleted one below.
      present.insert(path);
      FileText file = readRegularFile(path, kMaxFileBytes, false);
      if (!file.text) {
        reportOnce(path, fmt::format("{} is not kept across reloads: {}", path, file.problem), problems);
        continue;
      }
      auto known = stored_.find(path);
      if (known != stored_.end() && known->second == *file.text) continue;
      // stored_ changes only after the store accepts the bytes, so a refused file differs again at
      // the next sync and is retried.
      if (!store_.set(prefix_ + path, toBase64(*file.text))) {
        reportOnce(path, fmt::format("{} is not kept across reloads: the page's storage refuses it", path),
                   problems);
        continue;
      }
      // Forgetting the old problem means the same failure is reported anew if it comes back.
      problems_.erase(path);
      stored_[path] = std::move(*file.text);
    }
  }
  for (auto it = stored_.begin(); it != stored_.end();) {
    // A key is dropped only when its folder was listed in this pass and the file was not seen
    // there. erase returns the next element, which keeps the loop valid.
    if (present.count(it->first) || !listed.count(fs::path(it->first).parent_path().string())) {
      ++it;
      continue;
    }
    store_.remove(prefix_ + it->first);
    it = stored_.erase(it);
  }
  return problems;
}

}  // namespace pd
