#include "platform/engine/det_math.h"

#include <cmath>
#include <cstdint>
#include <limits>

// Every expression here is evaluated as written: the build turns contraction into fused
// multiply-adds off (-ffp-contract=off), and clang is told so here too.
#if defined(__clang__)
#pragma clang fp contract(off)
#endif

namespace pd::det {

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// pi / 2 in three parts: the first two hold 33 bits each, so k * part is exact for |k| < 2^20.
constexpr double kPio2Hi = 1.57079632673412561417e+00;
constexpr double kPio2Mid = 6.07710050630396597660e-11;
constexpr double kPio2Lo = 2.02226624879595063154e-21;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kPio2 = 1.57079632679489655800e+00;
constexpr double kPio4 = 7.85398163397448279000e-01;
// Beyond this a float angle is reduced by whole turns first; k above stays below 2^20.
constexpr double kReduceWholeTurns = 1.0e6;
constexpr double kTwoPi = 6.28318530717958623200e+00;

// Taylor series on |r| <= pi/4 (a little more after reduction): the first term left out is
// below 1e-16 of the result, so the double result is good to about an ulp before the float
// rounding.
double sinPoly(double r) {
  const double z = r * r;
  double p = 1.0 / 1307674368000.0;  // 1/15!
  p = -1.0 / 6227020800.0 + z * p;   // 1/13!
  p = 1.0 / 39916800.0 + z * p;      // 1/11!
  p = -1.0 / 362880.0 + z * p;       // 1/9!
  p = 1.0 / 5040.0 + z * p;          // 1/7!
  p = -1.0 / 120.0 + z * p;          // 1/5!
  p = 1.0 / 6.0 + z * p;
  // sin r = r - r^3 (1/3! - z/5! + z^2/7! - ...)
  return r - r * z * p;
}

double cosPoly(double r) {
  const double z = r * r;
  double p = 1.0 / 20922789888000.0;  // 1/16!
  p = 1.0 / 87178291200.0 - z * p;    // 1/14!
  p = 1.0 / 479001600.0 - z * p;      // 1/12!
  p = 1.0 / 3628800.0 - z * p;        // 1/10!
  p = 1.0 / 40320.0 - z * p;          // 1/8!
  p = 1.0 / 720.0 - z * p;            // 1/6!
  p = 1.0 / 24.0 - z * p;             // 1/4!
  p = 0.5 - z * p;                    // 1/2!
  return 1.0 - z * p;
}

/// (sin r, cos r) turned by q quarter turns.
SinCos quadrant(double r, int q) {
  const double s = sinPoly(r), c = cosPoly(r);
  double qs = s, qc = c;
  switch (q & 3) {
    case 1:
      qs = c, qc = -s;
      break;
    case 2:
      qs = -s, qc = -c;
      break;
    case 3:
      qs = -c, qc = s;
      break;
  }
  return {float(qs), float(qc)};
}

/// atan t for 0 <= t <= 1.
double atanUnit(double t) {
  double base = 0;
  if (t > 0.41421356237309503) {  // tan(pi/8): atan t = pi/4 + atan((t - 1) / (t + 1))
    base = kPio4;
    t = (t - 1.0) / (t + 1.0);
  }
  // atan u = 2 atan(u / (1 + sqrt(1 + u^2))): |v| <= tan(pi/16) < 0.2
  const double v = t / (1.0 + std::sqrt(1.0 + t * t));
  const double z = v * v;
  double p = 1.0 / 23.0;
  for (int n = 21; n >= 1; n -= 2) p = 1.0 / n - z * p;
  return base + 2.0 * (v * p);
}

}  // namespace

SinCos sinCos(float radians) {
  if (!std::isfinite(radians)) return {kNaN, kNaN};
  if (radians == 0) return {radians, 1};  // keeps the sign of a zero
  double x = radians;
  if (std::fabs(x) > kReduceWholeTurns) x = std::fmod(x, kTwoPi);  // fmod is exact
  const double k = std::floor(x * kTwoOverPi + 0.5);
  const double r = ((x - k * kPio2Hi) - k * kPio2Mid) - k * kPio2Lo;
  return quadrant(r, int(int64_t(k) & 3));
}

float sin(float radians) {
  return sinCos(radians).sin;
}

float cos(float radians) {
  return sinCos(radians).cos;
}

float atan2(float y, float x) {
  if (std::isnan(x) || std::isnan(y)) return kNaN;
  const bool negY = std::signbit(y), negX = std::signbit(x);
  const double pi = negY ? -kPi : kPi;
  if (y == 0) return negX ? float(pi) : y;  // keeps the sign of a zero y
  if (x == 0) return float(negY ? -kPio2 : kPio2);
  double a;
  if (std::isinf(x) || std::isinf(y)) {
    if (!std::isinf(x)) {
      a = kPio2;
    } else if (!std::isinf(y)) {
      a = negX ? kPi : 0.0;
    } else {
      a = negX ? 3 * kPio4 : kPio4;
    }
  } else {
    const double ax = std::fabs(double(x)), ay = std::fabs(double(y));
    a = ay > ax ? kPio2 - atanUnit(ax / ay) : atanUnit(ay / ax);
    if (negX) a = kPi - a;
  }
  return float(negY ? -a : a);
}

float hypot(float x, float y) {
  if (std::isinf(x) || std::isinf(y)) return std::numeric_limits<float>::infinity();
  if (std::isnan(x) || std::isnan(y)) return kNaN;
  // Squares of floats are exact in double and cannot overflow there.
  const double dx = x, dy = y;
  return float(std::sqrt(dx * dx + dy * dy));
}

double powi(double x, int n) {
  uint64_t e = n < 0 ? uint64_t(-(int64_t(n))) : uint64_t(n);
  double r = 1.0, b = x;
  while (e) {
    if (e & 1) r *= b;
    b *= b;
    e >>= 1;
  }
  return n < 0 ? 1.0 / r : r;
}

}  // namespace pd::det
