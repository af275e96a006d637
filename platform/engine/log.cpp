/*
 * Sends each line to the trace, standard output, a file and memory, the first three only when set
 * up, and answers exact-match questions from the lines in memory.
 */
#include "platform/engine/log.h"

#include "platform/engine/trace.h"

namespace pd {

const char* logLevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "info";
}

void Log::write(LogLevel level, std::string text) {
  write(level, std::move(text), true);
}

void Log::write(LogLevel level, std::string text, bool traced) {
  if (trace_ && traced) trace_->event("log", {{"level", logLevelName(level)}, {"text", text}});
  // The prefix goes to standard output and the file only; the trace and entries_ get the bare
  // text, so count("x") finds an error printed as "error: x".
  const char* prefix = level == LogLevel::Info ? "" : (level == LogLevel::Warning ? "warning: " : "error: ");
  if (stdout_) std::printf("%s%s\n", prefix, text.c_str());
  if (file_.isOpen()) {
    file_.write(std::string(prefix) + text + "\n");
    file_.flush();
  }
  // Moved only here, since the outputs above still read text.
  entries_.push_back({level, std::move(text)});
}

bool Log::contains(std::string_view text) const {
  return count(text) > 0;
}

int Log::count(std::string_view text) const {
  int n = 0;
  for (auto& e : entries_) n += e.text == text;
  return n;
}

std::string Log::openFile(const std::string& path, std::string label) {
  return file_.open(path, std::move(label));
}

Log::~Log() = default;

}  // namespace pd
