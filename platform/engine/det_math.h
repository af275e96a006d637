#pragma once
// Math functions that give the same bits on every build we ship. The C library's sin, atan2,
// hypot and pow may differ by an ulp between libraries and versions, and a compiler may fold a
// call on constants with another method than the library computes at run time; either is enough
// for a replay to drift. These use only IEEE additions, multiplications, divisions and square
// roots, each rounded once, so any compiler and library give the same result.
// Everything that reaches the game's state uses these; drawing and sound may keep std::.

#include <cfloat>

#if defined(__FAST_MATH__)
#error "pegdrop must not be built with -ffast-math: it reorders and rounds differently per build"
#endif
#if FLT_EVAL_METHOD != 0
#error "pegdrop needs float and double arithmetic evaluated in their own precision (SSE2, not x87)"
#endif

namespace pd::det {

struct SinCos {
  float sin, cos;
};

/// Sine and cosine of an angle in radians.
SinCos sinCos(float radians);
float sin(float radians);
float cos(float radians);
/// The angle of (x, y) in radians, in [-pi, pi], with the C library's signs for zeros.
float atan2(float y, float x);
/// sqrt(x * x + y * y) without overflow or underflow of the squares.
float hypot(float x, float y);
/// x to the power n, by repeated squaring.
double powi(double x, int n);

/// Names the version of these functions: a change of any result is a new version.
inline constexpr const char* kVersion = "detmath1";

}  // namespace pd::det
