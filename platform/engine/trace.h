#pragma once
// The trace: one JSON object per line per event, stamped with frame, game time and real time.
// Same seed, script and step give a byte-identical trace.
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/output_file.h"

namespace pd {

class Time;

/// 64-bit FNV-1a of text, continued from h: a check against accidents, not against forgery.
inline constexpr uint64_t kDigestStart = 14695981039346656037ull;
constexpr uint64_t digestOf(std::string_view text, uint64_t h = kDigestStart) {
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

/// A float stays a float so that it prints in its own shortest form (0.1, not the widened
/// 0.10000000149011612); a double prints in its shortest form as a double.
using TraceValue = std::variant<int64_t, float, double, bool, std::string>;

struct TraceField {
  std::string_view key;
  TraceValue value;
  TraceField(std::string_view k, int v) : key(k), value(int64_t(v)) {}
  TraceField(std::string_view k, int64_t v) : key(k), value(v) {}
  TraceField(std::string_view k, float v) : key(k), value(v) {}
  TraceField(std::string_view k, double v) : key(k), value(v) {}
  TraceField(std::string_view k, bool v) : key(k), value(v) {}
  TraceField(std::string_view k, const char* v) : key(k), value(std::string(v)) {}
  TraceField(std::string_view k, std::string v) : key(k), value(std::move(v)) {}
  TraceField(std::string_view k, std::string_view v) : key(k), value(std::string(v)) {}
};

class Trace {
 public:
  explicit Trace(const Time& t) : time_(t) {}
  ~Trace();
  /// Writes events to this file, named by label in messages; returns the problem, empty when
  /// it is open. A later failed write is reported once (see OutputFile).
  std::string openFile(const std::string& path, std::string label);
  /// The first failed write of the file, empty while all went through.
  const std::string& fileProblem() const { return file_.problem(); }
  /// Keeps the lines in memory (for tests).
  void captureInMemory(bool on) { memory_ = on; }
  /// Keeps a digest of every line from now on: two runs with the same digest wrote the same
  /// trace (a check that a replay went the same way, not a seal against forgery).
  void keepDigest(bool on) { digesting_ = on; }
  uint64_t digest() const { return digest_; }
  bool enabled() const { return file_.isOpen() || memory_ || digesting_; }

  /// Records one event with its fields, in the given order.
  void event(std::string_view name, std::initializer_list<TraceField> fields);
  const std::vector<std::string>& lines() const { return lines_; }
  /// Lines whose event is name.
  std::vector<std::string> linesOf(std::string_view name) const;
  void flush();

 private:
  const Time& time_;
  OutputFile file_;
  bool memory_ = false, digesting_ = false;
  uint64_t digest_ = kDigestStart;
  std::vector<std::string> lines_;
};

/// JSON text of a string, quoted and escaped; bytes that are not UTF-8 become U+FFFD.
std::string jsonQuote(std::string_view s);

}  // namespace pd
