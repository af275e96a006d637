#pragma once
// A colour gradient over 0..1: colour keys and alpha keys, blended linearly.
#include <vector>

#include "platform/engine/math.h"

namespace pd {

struct GradientColorKey {
  Color color;
  float time = 0;  // 0..1
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;  // 0..1
};

class Gradient {
 public:
  /// White and opaque everywhere.
  Gradient() = default;
  /// Alpha comes from the colour keys when no alpha keys are given.
  explicit Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas = {})
      : colorKeys(std::move(colors)), alphaKeys(std::move(alphas)) {}
  /// From a at 0 to b at 1, alpha included.
  static Gradient between(Color a, Color b) { return Gradient({{a, 0}, {b, 1}}); }

  /// The colour at t (clamped to 0..1); keys need not be sorted.
  Color evaluate(float t) const;

  std::vector<GradientColorKey> colorKeys;
  std::vector<GradientAlphaKey> alphaKeys;
};

}  // namespace pd
