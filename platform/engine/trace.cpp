/*
 * Turns each event into one line of JSON and hands it to up to three takers: a running digest, a
 * file and a list in memory. event puts the frame, both clocks and the name first, then the
 * caller's fields in the order given; jsonQuote escapes the strings, so a line break inside one
 * cannot split the line. linesOf searches only the lines kept in memory.
 */
#include "platform/engine/trace.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/engine/time.h"

namespace pd {

namespace {
// Length of the well-formed UTF-8 sequence at s[i], or 0 when the bytes there are not one
// (a stray continuation byte, a cut sequence, an overlong form, a surrogate, beyond U+10FFFF).
size_t utf8Length(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  size_t n;
  unsigned char lo = 0x80, hi = 0xbf;  // the range of the second byte
  if (c < 0x80) return 1;
  // 80 to BF only continue a sequence, and C0 and C1 could only start overlong forms of ASCII, so
  // none of them is accepted as a first byte.
  if (c >= 0xc2 && c <= 0xdf) {
    n = 2;
  } else if (c >= 0xe0 && c <= 0xef) {
    n = 3;
    if (c == 0xe0) lo = 0xa0;
    if (c == 0xed) hi = 0x9f;
  } else if (c >= 0xf0 && c <= 0xf4) {
    n = 4;
    if (c == 0xf0) lo = 0x90;
    if (c == 0xf4) hi = 0x8f;
  } else {
    return 0;
  }
  // The length is tested first, so nothing past the end is read: E2 82 at the end needs three
  // bytes, has two and gives 0.
  if (i + n > s.size() || b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if (b(i + k) < 0x80 || b(i + k) > 0xbf) return 0;
  return n;
}
}  // namespace

std::string jsonQuote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  out += '"';
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      // Strict JSON readers refuse invalid UTF-8: each bad byte becomes the replacement character.
      if (size_t n = utf8Length(s, i)) {
        out.append(s.substr(i, n));
        i += n;
      } else {
        // Only one byte is skipped, so good text right after it survives: E2 82 41 gives two
        // replacements and then "A".
        out += "\\ufffd";
        ++i;
      }
      continue;
    }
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
    ++i;
  }
  out += '"';
  return out;
}

namespace {
// JSON has no infinity or NaN.
template <typename F>
void appendNumber(std::string& out, F x) {
  // Formatted in its own type: 0.1f gives 0.1, but widened to double it would give
  // 0.10000000149011612.
  if (std::isfinite(x))
    out += fmt::format("{}", x);
  else
    out += "null";
}

void appendValue(std::string& out, const TraceValue& v) {
  if (auto* i = std::get_if<int64_t>(&v))
    out += fmt::format("{}", *i);
  else if (auto* f = std::get_if<float>(&v))
    appendNumber(out, *f);
  else if (auto* d = std::get_if<double>(&v))
    appendNumber(out, *d);
  else if (auto* b = std::get_if<bool>(&v))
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
  // The digest so far goes in with the line, and that result goes in with a newline, matching the
  // bytes written to the file.
  if (digesting_) digest_ = digestOf("\n", digestOf(line, digest_));
  if (file_.isOpen()) {
    line += '\n';
    file_.write(line);
    line.pop_back();
  }
  if (memory_) lines_.push_back(std::move(line));
}

std::vector<std::string> Trace::linesOf(std::string_view name) const {
  std::vector<std::string> out;
  // The closing quote is part of the needle, so "ball" does not find "ballLost". Quotes inside
  // text values are escaped and cannot match.
  std::string needle = "\"event\":" + jsonQuote(name);
  for (auto& l : lines_)
    if (l.find(needle) != std::string::npos) out.push_back(l);
  return out;
}

std::string Trace::openFile(const std::string& path, std::string label) {
  return file_.open(path, std::move(label));
}

void Trace::flush() { file_.flush(); }

Trace::~Trace() = default;

}  // namespace pd
