#pragma once
// Whole numbers as every screen shows them: thousands grouped with commas ("12,345").
#include <string>

namespace pd {

std::string groupedNumber(long long n);

}  // namespace pd
