#pragma once
// Numbers as the match shows them.
#include <string>

namespace pegdrop {

/// "n0": a whole number with digit grouping ("12,345"), the fraction rounded away.
std::string formatN0(double value);

}  // namespace pegdrop
