/*
 * Rounds halves away from zero before grouping: 1234.5 is grouped as 1235.
 */
#include "core/number_format.h"

#include <cmath>

#include "platform/ui/grouped_number.h"

namespace pegdrop {

std::string formatN0(double value) {
  return pd::groupedNumber(std::llround(value));
}

}  // namespace pegdrop
