#include "platform/engine/float_profile.h"

#include <fmt/format.h>

#include <cfenv>
#include <cfloat>
#include <limits>

#include "platform/engine/det_math.h"

namespace pd {

namespace {

// Read through volatiles so that the compiler cannot fold the probes at compile time: they
// must show what the built code does.
bool subnormalsKept() {
  volatile float smallest = FLT_MIN;
  const float half = smallest / 2;
  volatile float back = half * 2;
  return half != 0 && back == FLT_MIN;
}

bool contracted() {
  // (1 + 2^-27)(1 - 2^-27) = 1 - 2^-54: rounded alone it is 1, fused with the - 1 it is not 0.
  volatile double a = 1 + 0x1p-27, b = 1 - 0x1p-27, c = -1;
  const double x = a, y = b, z = c;
  return x * y + z != 0;
}

const char* rounding() {
  switch (std::fegetround()) {
    case FE_TONEAREST:
      return "nearest";
    case FE_UPWARD:
      return "upward";
    case FE_DOWNWARD:
      return "downward";
    case FE_TOWARDZERO:
      return "towardzero";
  }
  return "unknown";
}

}  // namespace

std::string floatProfile() {
  const bool ieee = std::numeric_limits<float>::is_iec559 && std::numeric_limits<double>::is_iec559;
  return fmt::format("{}-eval{}-{}-{}-{}-{}", ieee ? "ieee754" : "nonieee", FLT_EVAL_METHOD, rounding(),
                     subnormalsKept() ? "subnormals" : "flushtozero", contracted() ? "contract" : "nocontract",
                     det::kVersion);
}

}  // namespace pd
