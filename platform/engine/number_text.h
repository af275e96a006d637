#pragma once
// Decimal numbers read from text the same way on every build: the whole text and nothing else
// ("-1.5", "2e3", ".5"; no sign "+", no spaces, no hex, no inf or nan), correctly rounded, finite.
#include <string_view>

namespace pd {

/// The number the whole of text spells; false when it is not one or out of a double's range.
bool readNumber(std::string_view text, double& out);
/// The same for a float, rounded once from the text (not through a double).
bool readNumber(std::string_view text, float& out);

}  // namespace pd
