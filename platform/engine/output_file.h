#pragma once
// A file a run writes as it goes (the trace, the log, a recording). The first write that fails
// is reported once on standard error, with the file's name and the system's message, and kept,
// so that the run can end with a code that says its output is not whole.
#include <cstdio>
#include <string>
#include <string_view>

namespace pd {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();

  /// Creates (or empties) path for writing; label names it in messages ("--trace out.jsonl").
  /// Returns the problem with the system's message, empty when it is open.
  std::string open(const std::string& path, std::string label);
  bool isOpen() const { return file_ != nullptr; }
  /// Writes text; after a failure nothing more is written.
  void write(std::string_view text);
  void flush();
  /// Flushes and closes; bytes still buffered may fail here too.
  void close();
  /// The first failure ("No space left on device"), empty while every write went through.
  const std::string& problem() const { return problem_; }
  bool failed() const { return !problem_.empty(); }

 private:
  void fail(int error);
  std::FILE* file_ = nullptr;
  std::string label_, problem_;
};

}  // namespace pd
