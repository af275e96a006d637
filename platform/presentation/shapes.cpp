// Shapes made in code: signed distances in pixels give anti-aliased edges at any size.
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/presentation/backend.h"

namespace pd {

namespace {

struct P {
  float x, y;
};

float len(P p) {
  return std::sqrt(p.x * p.x + p.y * p.y);
}

// Measures to the box shrunk by r, then takes r off again, which rounds the corners. With
// half-sizes 10 and 5 and r = 2, the point (12, 0) gives dx = 4 and dy = -3, so it lies 4 - 2 = 2
// pixels outside.
float boxSdf(P q, float hx, float hy, float r) {
  r = std::min({r, hx, hy});
  float dx = std::fabs(q.x) - (hx - r), dy = std::fabs(q.y) - (hy - r);
  float outside = len({std::max(dx, 0.f), std::max(dy, 0.f)});
  return outside + std::min(std::max(dx, dy), 0.f) - r;
}

// Exact for a circle; for other ellipses it is zero on the edge but only approximate away from it.
// With half-sizes 20 and 10, the point (30, 0) gives (1.5 - 1) * 10 = 5, though it is 10 pixels
// out.
float ellipseSdf(P q, float hx, float hy) {
  float k = std::min(hx, hy);
  float n = len({q.x / hx, q.y / hy});
  return (n - 1) * k;
}

// The distance to a segment along the longer axis, less the radius. With equal half-sizes the
// segment shrinks to a point and the shape is a circle.
float capsuleSdf(P q, float hx, float hy) {
  float r = std::min(hx, hy);
  if (hx >= hy) {
    float l = hx - r;
    return len({std::fabs(q.x) - std::min(std::fabs(q.x), l), q.y}) - r;
  }
  float l = hy - r;
  return len({q.x, std::fabs(q.y) - std::min(std::fabs(q.y), l)}) - r;
}

// Signed distance to a closed polygon (negative inside), by edges and an even-odd test.
template <size_t N>
float polygonSdf(P q, const std::array<P, N>& v) {
  float d = 1e9f;
  bool inside = false;
  // j trails i by one corner and starts at the last, so the closing edge is measured too.
  for (size_t i = 0, j = N - 1; i < N; j = i++) {
    P e{v[i].x - v[j].x, v[i].y - v[j].y}, w{q.x - v[j].x, q.y - v[j].y};
    float t = clampf((w.x * e.x + w.y * e.y) / (e.x * e.x + e.y * e.y), 0, 1);
    d = std::min(d, len({w.x - e.x * t, w.y - e.y * t}));
    // Counts the edges crossed by a ray to the right. Comparing both ends with the same strict
    // test counts a corner at the ray's height once, and skips level edges, which would divide by
    // zero below.
    if ((v[i].y > q.y) != (v[j].y > q.y) &&
        q.x < (v[j].x - v[i].x) * (q.y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
      inside = !inside;
  }
  return inside ? -d : d;
}

float shapeSdf(const Sprite& s, P q, float hx, float hy) {
  const float m = std::min(hx, hy);
  switch (s.shape) {
    case SpriteShape::Rect:
      return boxSdf(q, hx, hy, 0);
    case SpriteShape::Circle:
    case SpriteShape::Glow:
      return ellipseSdf(q, hx, hy);
    case SpriteShape::Ring: {
      float t = std::max(1.f, s.thickness * m);
      // Folds the distance around the middle of the band, so the outer edge stays on the shape and
      // the band grows inwards. With t = 4, distances 0 and -4 both give 0, and -2 gives -2, the
      // deepest point.
      return std::fabs(ellipseSdf(q, hx, hy) + t * 0.5f) - t * 0.5f;
    }
    case SpriteShape::Capsule:
      return capsuleSdf(q, hx, hy);
    case SpriteShape::Brick:
      return boxSdf(q, hx, hy, s.corner * 0.5f * m);
    case SpriteShape::RoundedRect:
      return boxSdf(q, hx, hy, s.corner * m);
    case SpriteShape::Frame: {
      float t = std::max(1.f, s.thickness * m);
      return std::fabs(boxSdf(q, hx, hy, s.corner * m) + t * 0.5f) - t * 0.5f;
    }
    case SpriteShape::Triangle: {
      std::array<P, 3> v{P{0, -hy}, P{hx, hy}, P{-hx, hy}};
      return polygonSdf(q, v);
    }
    case SpriteShape::Star: {
      std::array<P, 10> v;
      for (int i = 0; i < 10; ++i) {
        float a = -kPi / 2 + i * kPi / 5, r = i % 2 ? 0.45f : 1.f;
        // Even corners are tips, the first pointing up. The lower tips reach only 0.81 of hy, so
        // the whole star moves down by 0.08 hy to sit more evenly: from -0.92 to 0.89.
        v[i] = {std::cos(a) * hx * r, std::sin(a) * hy * r + hy * 0.08f};
      }
      return polygonSdf(q, v);
    }
  }
  return 0;
}

// Brightness 0..1 of the finish at q (d: the signed distance, m: the smaller half-size).
float finishShade(const Sprite& s, P q, float hx, float hy, float d, float m) {
  switch (s.finish) {
    case Finish::Flat:
      return 1;
    case Finish::Shaded: {
      if (s.shape == SpriteShape::Circle || s.shape == SpriteShape::Ring) {
        // A sphere lit from the top left, with a highlight.
        float ux = q.x / hx, uy = q.y / hy;
        float z = std::sqrt(std::max(0.f, 1 - ux * ux - uy * uy));
        const float lx = -0.45f, ly = -0.55f, lz = 0.70f;
        float diffuse = std::max(0.f, ux * lx + uy * ly + z * lz);
        // The bracket is the part of the mirrored light that points at the viewer; the high power
        // keeps the spot small.
        float highlight = std::pow(std::max(0.f, 2 * (ux * lx + uy * ly + z * lz) * z - lz), 24.f);
        return std::min(1.f, 0.42f + 0.5f * diffuse + 0.5f * highlight);
      }
      // A bevel: brighter towards the top, darker at the rim.
      float inner = clampf(-d / (0.35f * m), 0, 1);
      float top = 0.5f - 0.5f * q.y / hy;
      return clampf(0.62f + 0.22f * inner + 0.18f * top, 0, 1);
    }
    case Finish::Grain: {
      bool wide = hx >= hy;
      float along = wide ? q.x : q.y, across = wide ? q.y : q.x;
      float across01 = across / (wide ? hy : hx);
      // The stripes follow the position across the short side scaled to -1..1, so their number
      // does not depend on the size; the inner sine bends them along the long side.
      float g = std::sin(across01 * 9.5f + std::sin(along / m * 1.7f) * 1.4f);
      float rim = clampf(-d / (0.25f * m), 0, 1);
      return clampf(0.72f + 0.14f * g + 0.12f * rim, 0, 1);
    }
    case Finish::Rivet: {
      float rim = -d < 0.16f * m ? 0.72f : 0.9f;
      float rr = len(q) / (0.24f * m);
      if (rr < 1) {
        // 0.34 is about 0.24 times the root of 2, so lit runs from 1 at the head's top left rim to
        // 0 at its bottom right.
        float lit = 0.5f - 0.5f * (q.x + q.y) / (0.34f * m);
        return clampf(0.7f + 0.3f * lit, 0, 1);
      }
      if (rr < 1.25f) return 0.6f;
      return rim;
    }
  }
  return 1;
}

}  // namespace

// Draws the shape in white and greys with its coverage as alpha, leaving the colour to tintedCopy.
// The result is a new surface that the caller has to free, or null when none could be made.
SDL_Surface* rasterizeShape(const Sprite& s, int w, int h, float radialFill, bool radialFromEnd,
                            float angleCw) {
  const float rad = angleCw * kDegToRad, cs = std::cos(rad), sn = std::sin(rad);
  int ow = w, oh = h;
  if (std::fabs(angleCw) > 0.01f) {
    // The box around the turned shape, with 2 pixels more for the soft edge: 100 by 100 at 45
    // degrees needs 142 + 2 = 144 each way.
    ow = int(std::ceil(std::fabs(w * cs) + std::fabs(h * sn))) + 2;
    oh = int(std::ceil(std::fabs(w * sn) + std::fabs(h * cs))) + 2;
  }
  SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surf) return nullptr;
  const float hx = w * 0.5f, hy = h * 0.5f, m = std::min(hx, hy);
  for (int y = 0; y < oh; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surf->pixels) + y * surf->pitch);
    for (int x = 0; x < ow; ++x) {
      // Back into the shape's own frame (screen y is down, so clockwise on screen).
      float px = x + 0.5f - ow * 0.5f, py = y + 0.5f - oh * 0.5f;
      P q{px * cs + py * sn, -px * sn + py * cs};
      float d = shapeSdf(s, q, hx, hy);
      // The edge is one pixel wide: full at d = -0.5, half at 0, nothing from 0.5 on. Unturned, a
      // rectangle's outermost pixel centres lie 0.5 inside, so its sides stay sharp.
      float cov = clampf(0.5f - d, 0, 1);
      if (s.shape == SpriteShape::Glow) {
        float r = len({q.x / hx, q.y / hy});
        cov = r >= 1 ? 0 : std::pow(1 - r, 2.2f);
      }
      if (cov > 0 && radialFill < 1) {
        // The part of a turn clockwise from the top, since y points down: a point straight to the
        // right gives 0.25. It uses q, so the fill turns with the shape.
        float a = std::atan2(q.x, -q.y) / (2 * kPi);
        if (a < 0) a += 1;
        // Mirrors the angle, so the part that stays is the end of the turn: at a fill of 0.5 the
        // point at 0.25 becomes 0.75 and is cut, leaving the left half.
        if (radialFromEnd) a = a > 0 ? 1 - a : 0;
        if (a > radialFill) cov = 0;
      }
      float shade = cov > 0 ? finishShade(s, q, hx, hy, d, m) : 1;
      auto a8 = uint32_t(cov * 255.f + 0.5f), v8 = uint32_t(shade * 255.f + 0.5f);
      row[x] = (a8 << 24) | (v8 << 16) | (v8 << 8) | v8;
    }
  }
  return surf;
}

// Rounds each channel to one of 64 levels, so nearly equal colours become the same one: 0.5 and
// 0.51 both give 32/63.
Color quantized(Color c) {
  auto q = [](float v) { return std::round(clampf(v, 0, 1) * 63.f) / 63.f; };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

SDL_Surface* tintedCopy(SDL_Surface* white, Color c) {
  if (!white) return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, white->w, white->h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  // Scaling by 256 makes the shift by 8 exact for a full channel: 255 * 256 >> 8 is 255 again,
  // where a factor of 255 would give 254.
  const uint32_t cr = uint32_t(c.r * 256), cg = uint32_t(c.g * 256), cb = uint32_t(c.b * 256),
                 ca = uint32_t(c.a * 256);
  for (int y = 0; y < white->h; ++y) {
    auto* src =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(white->pixels) + y * white->pitch);
    auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(out->pixels) + y * out->pitch);
    for (int x = 0; x < white->w; ++x) {
      uint32_t p = src[x];
      uint32_t a = ((p >> 24) * ca) >> 8, r = (((p >> 16) & 0xff) * cr) >> 8,
               g = (((p >> 8) & 0xff) * cg) >> 8, b = ((p & 0xff) * cb) >> 8;
      dst[x] = (std::min(a, 255u) << 24) | (std::min(r, 255u) << 16) | (std::min(g, 255u) << 8) |
               std::min(b, 255u);
    }
  }
  return out;
}

}  // namespace pd
