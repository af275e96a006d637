/*
 * Turns option text into checked values. The number and window-size readers return an empty
 * optional on failure, while the problem checkers return an empty string on success, so the two
 * results must not be tested alike. Signed and unsigned whole numbers share one template, and the
 * window size is built on the signed reader.
 */
#include "platform/host/option_values.h"

#include <charconv>
#include <cmath>

#include "platform/engine/number_text.h"

namespace pd {

namespace {
// The end-pointer test refuses leftovers, so "12x" fails although 12 was read. Empty text, leading
// blanks and a plus sign fail in from_chars itself.
template <class T>
std::optional<T> readWhole(std::string_view s, T lo, T hi) {
  T v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || v < lo || v > hi) return std::nullopt;
  return v;
}
}  // namespace

std::optional<double> realIn(std::string_view s, double lo, double hi) {
  double v = 0;
  // NaN would pass both comparisons, so refusing it rests on readNumber.
  if (!readNumber(s, v) || v < lo || v > hi) return std::nullopt;
  return v;
}

std::optional<int64_t> wholeIn(std::string_view s, int64_t lo, int64_t hi) { return readWhole(s, lo, hi); }

std::optional<uint64_t> unsignedIn(std::string_view s, uint64_t lo, uint64_t hi) {
  return readWhole(s, lo, hi);
}

std::optional<WindowSize> windowSizeOf(std::string_view s) {
  // Read strictly, as the numbers: a number too long for an int is refused, not wrapped.
  const size_t x = s.find('x');
  // Only the first x splits: "540x960x2" leaves "960x2" as the height, which wholeIn refuses.
  if (x == std::string_view::npos) return std::nullopt;
  auto w = wholeIn(s.substr(0, x), 90, 8192);
  auto h = wholeIn(s.substr(x + 1), 160, 8192);
  if (!w || !h) return std::nullopt;
  return WindowSize{int(*w), int(*h)};
}

std::string platformSubmitProblem(std::string_view v) {
  // 5 is the length of "fail:"; a reason of only blanks and tabs is refused.
  const bool reason = v.starts_with("fail:") && v.find_first_not_of(" \t", 5) != std::string_view::npos;
  return (v == "ok" || v == "none" || v == "server" || reason) ? std::string()
                                                                : "must be ok, none, server or fail:REASON";
}

std::string pushProblem(std::string_view v) {
  // 12 is the length of "unavailable:", so at least one character must follow it.
  return (v == "available" || (v.starts_with("unavailable:") && v.size() > 12))
             ? std::string()
             : "must be available or unavailable:STATUS";
}

std::string pushRequestsProblem(std::string_view v) {
  return (v == "complete" || v == "cancel" || v == "fail") ? std::string()
                                                           : "must be complete, cancel or fail";
}

}  // namespace pd
