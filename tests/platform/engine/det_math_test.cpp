/*
 * Holds the functions of pd::det to results that must not vary between builds. Sweeps compare them
 * with the C library to within one ulp, a table pins special values down to the sign of zero, and
 * a digest over many results catches a change in any bit. The three complement each other: the
 * digest notices a change but cannot tell whether a result is accurate, which the sweeps can. The
 * last test pins the description of the floating-point environment.
 */
#include "platform/engine/det_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/float_profile.h"
#include "platform/engine/trace.h"

namespace {

using pd::det::SinCos;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Kept in double so that an expected angle such as float(3 * kPi / 4) is worked out first and
// rounded to float at the end.
constexpr double kPi = 3.14159265358979323846;

// Floats in order as integers: the difference is the number of floats between them.
int64_t ulpsApart(float a, float b) {
  // The bits of positive floats already rise with their value, but those of negative ones rise as
  // the value falls. Subtracting from INT32_MIN turns these round: -0 becomes 0, the same as +0,
  // and the negative float nearest zero becomes -1. The result is 64 bits wide because the
  // distance between two keys can exceed an int32_t.
  auto key = [](float f) {
    const int32_t i = std::bit_cast<int32_t>(f);
    return i < 0 ? int64_t(INT32_MIN) - i : int64_t(i);
  };
  return std::llabs(key(a) - key(b));
}

// One function and the range it is tried over. Both callables take two arguments so that one loop
// serves all; functions of one variable ignore the second.
struct Sweep {
  std::string name;
  std::function<float(float, float)> ours;
  std::function<float(float, float)> reference;  // the C library in double, rounded once
  float from, to, step;                          // over x, and over y too when twoD
  bool twoD = false;
};

TEST(DetMath, AgreesWithTheCLibraryWithinAnUlp) {
  const std::vector<Sweep> sweeps = {
      {"sin", [](float x, float) { return pd::det::sin(x); },
       [](float x, float) { return float(std::sin(double(x))); }, -40, 40, 0.00097f},
      {"cos", [](float x, float) { return pd::det::cos(x); },
       [](float x, float) { return float(std::cos(double(x))); }, -40, 40, 0.00097f},
      {"sin, large", [](float x, float) { return pd::det::sin(x); },
       [](float x, float) { return float(std::sin(double(x))); }, 9.0e5f, 1.0e6f, 9.7f},
      {"atan2", [](float y, float x) { return pd::det::atan2(y, x); },
       [](float y, float x) { return float(std::atan2(double(y), double(x))); }, -3, 3, 0.0131f, true},
      {"atan2, huge", [](float y, float x) { return pd::det::atan2(y, x); },
       [](float y, float x) { return float(std::atan2(double(y), double(x))); }, -3e30f, 3e30f, 1.3e28f, true},
      {"hypot", [](float x, float y) { return pd::det::hypot(x, y); },
       [](float x, float y) { return float(std::hypot(double(x), double(y))); }, -7, 7, 0.0291f, true},
  };
  for (const Sweep& s : sweeps) {
    int64_t worst = 0;
    float worstX = 0, worstY = 0;
    auto check = [&](float x, float y) {
      const float a = s.ours(x, y), b = s.reference(x, y);
      // Near a zero of the function the reference is off by its own argument's rounding.
      const int64_t d = std::fabs(a - b) < 1e-7f ? 0 : ulpsApart(a, b);
      // Keeps only the first point with the largest difference, so a failing sweep reports one
      // place to look at.
      if (d > worst) worst = d, worstX = x, worstY = y;
    };
    // The step is added in float, so the points drift off exact multiples of it. A twoD sweep
    // pairs every x with a full run of y: atan2 from -3 to 3 in steps of 0.0131 makes about 459
    // points each way, some 210,000 pairs.
    for (float x = s.from; x <= s.to; x += s.step) {
      if (!s.twoD) check(x, 0);
      // With twoD false the condition fails at once and the loop body never runs.
      for (float y = s.from; s.twoD && y <= s.to; y += s.step) check(x, y);
    }
    EXPECT_LE(worst, 1) << s.name << " at (" << worstX << ", " << worstY << ")";
  }
}

TEST(DetMath, GivesTheExactValuesAndSignsOfTheSpecialCases) {
  struct Case {
    const char* what;
    float got, want;
  };
  const Case cases[] = {
      {"sin 0", pd::det::sin(0), 0},
      {"cos -0", pd::det::cos(-0.f), 1},
      {"sin -0", pd::det::sin(-0.f), -0.f},
      {"atan2(+0, -0)", pd::det::atan2(0.f, -0.f), float(kPi)},
      {"atan2(-0, +0)", pd::det::atan2(-0.f, 0.f), -0.f},
      {"atan2(-0, -1)", pd::det::atan2(-0.f, -1), -float(kPi)},
      {"atan2(1, 0)", pd::det::atan2(1, 0), float(kPi / 2)},
      {"atan2(-1, -0)", pd::det::atan2(-1, -0.f), -float(kPi / 2)},
      {"atan2(1, 1)", pd::det::atan2(1, 1), float(kPi / 4)},
      {"atan2(inf, -inf)", pd::det::atan2(kInf, -kInf), float(3 * kPi / 4)},
      {"atan2(-2, inf)", pd::det::atan2(-2, kInf), -0.f},
      {"atan2(2, -inf)", pd::det::atan2(2, -kInf), float(kPi)},
      {"atan2(-inf, 5)", pd::det::atan2(-kInf, 5), -float(kPi / 2)},
      {"hypot(3, 4)", pd::det::hypot(3, 4), 5},
      {"hypot(inf, nan)", pd::det::hypot(kInf, kNaN), kInf},
      {"hypot(-3e38, 3e38): no overflow inside", pd::det::hypot(-3e38f, 3e38f), float(std::sqrt(2.0) * 3e38)},
      {"hypot(1e-30, 1e-30): no underflow inside", pd::det::hypot(1e-30f, 1e-30f), float(std::sqrt(2.0) * 1e-30)},
      {"powi(2, 10)", float(pd::det::powi(2, 10)), 1024},
      {"powi(2, -2)", float(pd::det::powi(2, -2)), 0.25f},
      {"powi(0.9, 0)", float(pd::det::powi(0.9, 0)), 1},
  };
  for (const Case& c : cases) {
    // Compares bits, because 0 == -0 is true for floats and would hide a wrong sign.
    EXPECT_EQ(std::bit_cast<uint32_t>(c.got), std::bit_cast<uint32_t>(c.want))
        << c.what << ": " << c.got << ", not " << c.want;
  }
  // NaN has many bit patterns and equals nothing, itself included, so these cases are tested with
  // isnan and stay out of the table.
  for (float bad : {kNaN, kInf, -kInf}) {
    EXPECT_TRUE(std::isnan(pd::det::sin(bad)) && std::isnan(pd::det::cos(bad)));
  }
  EXPECT_TRUE(std::isnan(pd::det::atan2(kNaN, 1)) && std::isnan(pd::det::atan2(1, kNaN)));
  EXPECT_TRUE(std::isnan(pd::det::hypot(kNaN, 1)));
  // The lowest int has no positive counterpart in int, so an exponent simply negated would
  // overflow. It is even, hence the result 1.
  EXPECT_EQ(pd::det::powi(-1, std::numeric_limits<int>::min()), 1.0);
  EXPECT_TRUE(std::isfinite(pd::det::sin(3e38f)) && std::fabs(pd::det::sin(3e38f)) <= 1);
}

// The bits every build must compute: a digest of many results, stored. A change of compiler,
// flags or of these functions that moves any result fails here, and needs a new kVersion.
TEST(DetMath, ResultsAreTheStoredOnes) {
  // Each result is chained into the digest of those before it, so the order of the add calls is
  // part of the stored value. Reordering them, or changing a step or an argument, changes h even
  // if the functions are untouched.
  uint64_t h = pd::kDigestStart;
  auto add = [&h](float f) {
    const uint32_t bits = std::bit_cast<uint32_t>(f);
    h = pd::digestOf(std::string_view(reinterpret_cast<const char*>(&bits), sizeof bits), h);
  };
  // Seven results a step. x / 50 keeps the angles within about 8 either way, while x * 31 takes
  // them out to about 12400. The powers use bases from 0.6 to 1.4 and exponents from -39 to 39,
  // since % keeps the sign of x.
  for (float x = -400; x < 400; x += 0.0731f) {
    const SinCos r = pd::det::sinCos(x / 50), d = pd::det::sinCos(x * 31);
    add(r.sin), add(r.cos), add(d.sin), add(d.cos);
    add(pd::det::atan2(x, 17.5f - x / 3)), add(pd::det::hypot(x, x * 0.37f - 1));
    add(float(pd::det::powi(1 + x / 1000, int(x) % 40)));
  }
  EXPECT_EQ(h, 0xbfd73abd956cb78dull) << std::hex << h;
}

// Compares the whole string, so a difference in any one of its parts fails the test.
TEST(FloatProfile, EveryShippedBuildHasTheSameOne) {
  EXPECT_EQ(pd::floatProfile(), "ieee754-eval0-nearest-subnormals-nocontract-detmath1");
}

}  // namespace
