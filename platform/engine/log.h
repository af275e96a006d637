#pragma once
// The log console: info, warning and error lines, kept in memory and optionally echoed.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/output_file.h"

namespace pd {

class Trace;

enum class LogLevel { Info, Warning, Error };
const char* logLevelName(LogLevel l);

struct LogEntry {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  void info(std::string text) { write(LogLevel::Info, std::move(text)); }
  void warning(std::string text) { write(LogLevel::Warning, std::move(text)); }
  void error(std::string text) { write(LogLevel::Error, std::move(text)); }
  void write(LogLevel level, std::string text);
  /// Facts about this machine (no sound device, how soon the first frame showed): logged like
  /// any line but left out of the trace, which holds what the game did, so a window and a
  /// headless run of the same input trace the same.
  void deviceWarning(std::string text) { write(LogLevel::Warning, std::move(text), false); }
  void deviceInfo(std::string text) { write(LogLevel::Info, std::move(text), false); }
  void deviceError(std::string text) { write(LogLevel::Error, std::move(text), false); }

  const std::vector<LogEntry>& entries() const { return entries_; }
  /// True when some line equals text exactly.
  bool contains(std::string_view text) const;
  /// How many lines equal text exactly.
  int count(std::string_view text) const;
  void clear() { entries_.clear(); }

  /// Echo every line to standard output.
  void echoToStdout(bool on) { stdout_ = on; }
  /// Also writes every line to this file, named by label in messages; returns the problem,
  /// empty when it is open. A later failed write is reported once (see OutputFile).
  std::string openFile(const std::string& path, std::string label);
  /// The first failed write of the file, empty while all went through.
  const std::string& fileProblem() const { return file_.problem(); }
  void attachTrace(Trace* t) { trace_ = t; }
  ~Log();

 private:
  std::vector<LogEntry> entries_;
  bool stdout_ = false;
  OutputFile file_;
  Trace* trace_ = nullptr;
  void write(LogLevel level, std::string text, bool traced);
};

}  // namespace pd
