#include "platform/ui/grouped_number.h"

namespace pd {

std::string groupedNumber(long long n) {
  // Through unsigned, so the most negative value has a magnitude too.
  const bool negative = n < 0;
  const unsigned long long magnitude = negative ? 0ull - static_cast<unsigned long long>(n) : n;
  const std::string digits = std::to_string(magnitude);
  std::string out = negative ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

}  // namespace pd
