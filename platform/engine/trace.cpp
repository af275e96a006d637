#include "platform/engine/trace.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/engine/time.h"

namespace pd {

std::string jsonQuote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20)
          out += fmt::format("\\u{:04x}", c);
        else
          out += char(c);
    }
  }
  out += '"';
  return out;
}

namespace {
void appendValue(std::string& out, const TraceValue& v) {
  if (auto* i = std::get_if<int64_t>(&v))
    out += fmt::format("{}", *i);
  else if (auto* d = std::get_if<double>(&v)) {
    if (std::isfinite(*d))
      out += fmt::format("{}", *d);
    else
      out += "null";
  } else if (auto* b = std::get_if<bool>(&v))
    out += *b ? "true" : "false";
  else
    out += jsonQuote(std::get<std::string>(v));
}
}  // namespace

void Trace::event(std::string_view name, std::initializer_list<TraceField> fields) {
  if (!enabled()) return;
  std::string line = fmt::format("{{\"frame\":{},\"time\":{},\"realtime\":{},\"event\":{}",
                                 time_.frameCount(), time_.time(), time_.realtime(), jsonQuote(name));
  for (auto& f : fields) {
    line += ',';
    line += jsonQuote(f.key);
    line += ':';
    appendValue(line, f.value);
  }
  line += '}';
  if (digesting_) digest_ = digestOf("\n", digestOf(line, digest_));
  if (file_) {
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
  }
  if (memory_) lines_.push_back(std::move(line));
}

std::vector<std::string> Trace::linesOf(std::string_view name) const {
  std::vector<std::string> out;
  std::string needle = "\"event\":" + jsonQuote(name);
  for (auto& l : lines_)
    if (l.find(needle) != std::string::npos) out.push_back(l);
  return out;
}

bool Trace::openFile(const std::string& path) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

void Trace::flush() {
  if (file_) std::fflush(file_);
}

Trace::~Trace() {
  if (file_) std::fclose(file_);
}

}  // namespace pd
