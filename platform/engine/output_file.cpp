/*
 * Wraps a C stream and remembers its first write error. Failures in write, flush and close go
 * through fail, after which write and flush do nothing until open starts afresh; a failed open is
 * only returned.
 */
#include "platform/engine/output_file.h"

#include <cerrno>
#include <cstring>

namespace pd {

OutputFile::~OutputFile() { close(); }

std::string OutputFile::open(const std::string& path, std::string label) {
  // Closed before the label changes, so a late failure is reported under the old file's name.
  close();
  problem_.clear();
  label_ = std::move(label);
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) return std::strerror(errno);
  return {};
}

void OutputFile::fail(int error) {
  if (failed()) return;
  // errno can be 0 when a stream fails for a reason of its own; the message still says so.
  problem_ = error ? std::strerror(error) : "the write did not go through";
  std::fprintf(stderr, "pegdrop: %s: could not be written: %s\n", label_.c_str(), problem_.c_str());
}

void OutputFile::write(std::string_view text) {
  if (!file_ || failed()) return;
  // Cleared so that fail can't report an older call's error.
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) fail(errno);
}

void OutputFile::flush() {
  if (!file_ || failed()) return;
  errno = 0;
  if (std::fflush(file_) != 0) fail(errno);
}

void OutputFile::close() {
  if (!file_) return;
  flush();
  errno = 0;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!closed) fail(errno);
}

}  // namespace pd
