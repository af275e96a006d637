#include "platform/render/gradient.h"

namespace pd {

namespace {

// The keys just below and above t, found in one pass so the keys need no sorting.
template <class K, class Mix>
auto sample(const std::vector<K>& keys, float t, Mix mix) {
  const K* lo = nullptr;
  const K* hi = nullptr;
  for (const K& k : keys) {
    if (k.time <= t && (!lo || k.time >= lo->time)) lo = &k;
    if (k.time >= t && (!hi || k.time < hi->time)) hi = &k;
  }
  if (!lo) return mix(*hi, *hi, 0.f);
  if (!hi) return mix(*lo, *lo, 0.f);
  float span = hi->time - lo->time;
  return mix(*lo, *hi, span > 0 ? (t - lo->time) / span : 0.f);
}

}  // namespace

Color Gradient::evaluate(float t) const {
  t = clampf(t, 0, 1);
  Color c;
  if (!colorKeys.empty())
    c = sample(colorKeys, t, [](const GradientColorKey& a, const GradientColorKey& b, float u) {
      return lerp(a.color, b.color, u);
    });
  if (!alphaKeys.empty())
    c.a = sample(alphaKeys, t, [](const GradientAlphaKey& a, const GradientAlphaKey& b, float u) {
      return lerpf(a.alpha, b.alpha, u);
    });
  return c;
}

}  // namespace pd
