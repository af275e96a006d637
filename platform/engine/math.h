/*
 * Plain value types for points and colours, with small functions over them that keep no shared
 * state. Angles are passed in degrees and turned into radians only inside rotated, which takes its
 * sine and cosine from det::sinCos. Interpolation works per component through lerpf, for vectors
 * and colours alike.
 */
#pragma once
// Small 2D vector maths shared by the engine and the game.
#include <cmath>

#include "platform/engine/det_math.h"

namespace pd {

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator-() const { return {-x, -y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  constexpr Vec2& operator-=(Vec2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  constexpr Vec2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
  constexpr float lengthSquared() const { return x * x + y * y; }
  Vec2 normalized() const {
    float l = length();
    // A length of 1e-9 or less, zero included, gives the zero vector instead of a division by
    // almost nothing, so callers can't count on a unit result.
    return l > 1e-9f ? Vec2{x / l, y / l} : Vec2{};
  }
};

inline constexpr Vec2 operator*(float s, Vec2 v) {
  return v * s;
}
inline constexpr float dot(Vec2 a, Vec2 b) {
  return a.x * b.x + a.y * b.y;
}
inline float distance(Vec2 a, Vec2 b) {
  return (a - b).length();
}

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.f;
inline constexpr float kRadToDeg = 180.f / kPi;

/// Rotates v by deg degrees counter-clockwise.
inline Vec2 rotated(Vec2 v, float deg) {
  const det::SinCos t = det::sinCos(deg * kDegToRad);
  return {v.x * t.cos - v.y * t.sin, v.x * t.sin + v.y * t.cos};
}

/// Reflects d about a surface with unit normal n.
inline constexpr Vec2 reflect(Vec2 d, Vec2 n) {
  // The factor 2 holds only for a unit n: d (1, -1) with n (0, 1) has dot -1 and gives (1, 1).
  return d - n * (2.f * dot(d, n));
}

inline constexpr float clampf(float v, float lo, float hi) {
  return v < lo ? lo : (v > hi ? hi : v);
}
// t is not clamped, so values outside 0 to 1 extrapolate: lerpf(10, 20, 1.5) is 25.
inline constexpr float lerpf(float a, float b, float t) {
  return a + (b - a) * t;
}
inline constexpr Vec2 lerp(Vec2 a, Vec2 b, float t) {
  return {lerpf(a.x, b.x, t), lerpf(a.y, b.y, t)};
}

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
  /// From 0xRRGGBB.
  static constexpr Color hex(unsigned rgb, float alpha = 1.f) {
    // Bits above the low 24 are masked off; 0xFF8000 gives r 1, g 128/255 (about 0.502) and b 0.
    return {((rgb >> 16) & 0xff) / 255.f, ((rgb >> 8) & 0xff) / 255.f, (rgb & 0xff) / 255.f, alpha};
  }
  constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
};

inline constexpr Color lerp(Color a, Color b, float t) {
  return {lerpf(a.r, b.r, t), lerpf(a.g, b.g, t), lerpf(a.b, b.b, t), lerpf(a.a, b.a, t)};
}

}  // namespace pd
