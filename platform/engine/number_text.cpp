#include "platform/engine/number_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace pd {

namespace {

// Digits, at most one point among them, then an optional exponent: the decimal form every C++
// library reads alike. strtod alone would also take spaces, "+", hex, inf and nan.
bool decimalForm(std::string_view s) {
  size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  auto digits = [&] {
    size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i - from;
  };
  size_t whole = digits();
  size_t fraction = 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    fraction = digits();
  }
  if (whole + fraction == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == s.size();
}

template <class T>
bool read(std::string_view text, T& out, T (*convert)(const char*, char**)) {
  if (!decimalForm(text)) return false;
  // Not every C++ library has std::from_chars for floating point; the C library's conversion
  // rounds correctly, and the game never changes the "C" locale it reads in.
  const std::string s(text);
  errno = 0;
  char* end = nullptr;
  T v = convert(s.c_str(), &end);
  if (errno == ERANGE || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

}  // namespace

bool readNumber(std::string_view text, double& out) {
  return read<double>(text, out, std::strtod);
}

bool readNumber(std::string_view text, float& out) {
  return read<float>(text, out, std::strtof);
}

}  // namespace pd
