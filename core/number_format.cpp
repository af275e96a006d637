#include "core/number_format.h"

#include <cmath>

namespace pegdrop {

std::string formatN0(double value) {
  long long n = std::llround(value);
  bool negative = n < 0;
  std::string digits = std::to_string(negative ? -n : n);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

}  // namespace pegdrop
