#pragma once
// The preferences store: integers and floats (and a few texts, such as links) by key, kept
// in a JSON file.
// Changes are written at the end of the frame in which they were made, through a temporary
// file that is flushed to disk with its folder before the rename, so neither a crash nor a
// power loss leaves a half-written file.
#include <cstddef>
#include <map>
#include <string>
#include <variant>

namespace pd {

class Log;
class Trace;

class Prefs {
 public:
  using Value = std::variant<int, float>;

  Prefs(Log& log, Trace& trace) : log_(log), trace_(trace) {}
  /// Largest file read; a larger one is treated as corrupt.
  static constexpr size_t kMaxFileBytes = 1 << 20;

  /// Uses this file; loads it when it exists. An unreadable or corrupt file is moved
  /// aside (to PATH.corrupt, or PATH.corrupt-N) with a warning, and the store starts empty;
  /// a value out of range (a float beyond float, an integer beyond 32 bits) is left out with a
  /// warning and the rest kept. An empty path keeps the store in memory only.
  /// Returns the problem when something other than a regular file stands at path (a folder,
  /// a device, a FIFO): nothing is then read, moved or written, and the store stays in memory.
  std::string open(const std::string& path);
  /// Keeps the store in memory only, starting from this JSON text (what text() gives);
  /// returns the problem, empty when it loaded (on a problem the store starts empty).
  std::string openText(const std::string& json);
  /// Every setting as the file's JSON; indent -1 for one line.
  std::string text(int indent = -1) const;
  const std::string& path() const { return path_; }

  int getInt(const std::string& key, int fallback = 0) const;
  float getFloat(const std::string& key, float fallback = 0.f) const;
  void setInt(const std::string& key, int value);
  void setFloat(const std::string& key, float value);
  bool hasKey(const std::string& key) const { return values_.count(key) != 0; }
  /// Texts live beside the numbers, in the file's "Texts" object (hasKey does not see them).
  std::string getString(const std::string& key, const std::string& fallback = {}) const;
  void setString(const std::string& key, const std::string& value);
  bool hasString(const std::string& key) const { return texts_.count(key) != 0; }
  void deleteKey(const std::string& key);
  void deleteAll();

  /// Writes pending changes now; the engine calls this at the end of every frame.
  /// Returns false when the file cannot be written; the warning comes once per problem,
  /// not once per frame.
  bool flush();
  bool dirty() const { return dirty_; }

  /// The default file: $XDG_CONFIG_HOME/pegdrop/prefs.json, else ~/.config/pegdrop/prefs.json.
  static std::string defaultPath();

 private:
  void set(const std::string& key, Value v);
  std::string load(const std::string& text);
  bool writeFailed(std::string problem);
  Log& log_;
  Trace& trace_;
  std::string path_;
  std::map<std::string, Value> values_;
  std::map<std::string, std::string> texts_;
  bool dirty_ = false;
  std::string writeProblem_;  // the last write's problem, warned about once
};

}  // namespace pd
