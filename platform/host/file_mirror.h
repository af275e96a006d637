#pragma once
// Keeps the files of a few folders in a store that outlives the process: a page's files live in
// its memory and go with it, its local storage stays. At start the stored files are written
// back; after each frame the files that changed are stored again and those gone are forgotten.
// The game then reads and writes its settings and journal as files, with the same rules as on
// a disk. Values are the files' bytes in base64 under "<prefix><path>".
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace pd {

/// A store of texts by key that outlives the process.
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  virtual std::optional<std::string> get(const std::string& key) = 0;
  /// False when the store refuses the value (full, or turned off).
  virtual bool set(const std::string& key, const std::string& value) = 0;
  virtual void remove(const std::string& key) = 0;
  virtual std::vector<std::string> keys(const std::string& prefix) = 0;
};

std::string toBase64(std::string_view bytes);
/// Nothing when the text is not base64.
std::optional<std::string> fromBase64(std::string_view text);

class FileMirror {
 public:
  /// Largest file kept; a larger one stays in memory only (with a problem reported once).
  static constexpr size_t kMaxFileBytes = 2 << 20;

  /// folders: absolute paths; only the regular files directly inside them are kept.
  FileMirror(KeyValueStore& store, std::string prefix, std::vector<std::string> folders);

  /// Writes every stored file of the folders back, creating the folders. Returns the problems
  /// (a value that is not base64, a key outside the folders); such a value is left in the store.
  std::vector<std::string> restore();
  /// Stores the files that differ from what the store holds and forgets the keys of files that
  /// are gone. Returns the new problems: each problem is reported once, until it goes away.
  std::vector<std::string> sync();

 private:
  std::optional<std::string> folderPathOf(const std::string& key) const;
  void reportOnce(const std::string& what, std::string problem, std::vector<std::string>& out);
  KeyValueStore& store_;
  std::string prefix_;
  std::vector<std::string> folders_;
  std::map<std::string, std::string> stored_;  // path -> the bytes the store holds for it
  bool loaded_ = false;
  std::map<std::string, std::string> problems_;  // what -> its problem, while it lasts
};

}  // namespace pd
