#pragma once
// The floating-point profile of this build, for recordings to carry: two builds with the same
// profile compute the game's numbers bit for bit alike, so each replays the other's matches.
#include <string>

namespace pd {

/// Each part is measured in this build at run time, not assumed: the number formats, the
/// precision of evaluation, the rounding mode, subnormal numbers (or a flush to zero), whether
/// a * b + c is fused into one rounding, and the version of the deterministic math functions.
/// Every build we ship gives "ieee754-eval0-nearest-subnormals-nocontract-detmath1".
std::string floatProfile();

}  // namespace pd
