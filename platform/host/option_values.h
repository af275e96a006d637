#pragma once
// Strict readers of option values, shared by the command line and by recordings, so that a
// value means the same wherever it comes from. Each returns the problem, or nothing when the
// value is good.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pd {

/// A number read whole, finite and within lo..hi; nothing otherwise. The library's own
/// conversions let NaN pass every range and wrap -1 round to the largest seed.
std::optional<double> realIn(std::string_view s, double lo, double hi);
std::optional<int64_t> wholeIn(std::string_view s, int64_t lo, int64_t hi);
std::optional<uint64_t> unsignedIn(std::string_view s, uint64_t lo, uint64_t hi);

struct WindowSize {
  int width = 0, height = 0;
};
/// "WxH" with W in 90..8192 and H in 160..8192.
std::optional<WindowSize> windowSizeOf(std::string_view s);
inline constexpr const char* kWindowUsage = "must be WxH with W in 90..8192 and H in 160..8192, e.g. 540x960";

/// The problems of the outside services' answers; empty when the value is good.
std::string platformSubmitProblem(std::string_view v);
std::string pushProblem(std::string_view v);
std::string pushRequestsProblem(std::string_view v);

}  // namespace pd
