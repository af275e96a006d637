#include "app/bot_flight.h"

#include <algorithm>
#include <cmath>

#include "physics/ball_controller.h"

namespace pegdrop::bot {

namespace {

constexpr double kStep = 0.01;      // the physics step
constexpr int kSubsteps = 2;        // finer than the step, so no thin peg is passed through
constexpr float kRestingSpeed = 1;  // below this closing speed the physics does not bounce

pd::Vec2 closestOn(const Obstacle& o, pd::Vec2 p) {
  const pd::Vec2 a = o.a;
  if (o.circle) return a;
  const pd::Vec2 ab = o.b - o.a;
  const float len2 = pd::dot(ab, ab);
  const float u = len2 > 0 ? std::clamp(pd::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
  return a + ab * u;
}

// Pushes the ball out of an obstacle it overlaps and turns its velocity; false when apart.
bool collide(const Board& b, const Obstacle& o, pd::Vec2& p, pd::Vec2& v) {
  const pd::Vec2 q = closestOn(o, p);
  const float reach = b.ballRadius + o.radius;
  const pd::Vec2 d = p - q;
  const float dist2 = pd::dot(d, d);
  if (dist2 >= reach * reach || dist2 == 0) return false;
  const float dist = std::sqrt(dist2);
  const pd::Vec2 n = d / dist;
  p = q + n * reach;
  const float vn = pd::dot(v, n);
  if (vn >= 0) return true;
  if (o.bumper > 0) {
    v = BallController::BounceVelocity(v, n, o.bumper);
  } else {
    const float e = -vn > kRestingSpeed ? b.bounciness : 0.f;
    v -= n * ((1 + e) * vn);
  }
  return true;
}

}  // namespace

pd::Vec2 ballistic(const Board& board, pd::Vec2 from, pd::Vec2 v, float t) {
  return from + v * t + board.gravity * (0.5f * t * t);
}

Flight fly(const Board& b, pd::Vec2 from, pd::Vec2 v, double maxSeconds) {
  Flight f;
  std::vector<char> met(b.pegs.size(), 0);
  pd::Vec2 p = from;
  const float h = float(kStep / kSubsteps);
  const float zoneTop = b.basketY + b.zoneOffsetY + b.zoneHalf.y;
  double still = 0;
  for (double t = 0; t < maxSeconds; t += kStep) {
    for (int s = 0; s < kSubsteps; ++s) {
      const double now = t + (s + 1) * h;
      const float wasY = p.y;
      v += b.gravity * h;
      p += v * h;
      if (f.crossT < 0 && b.hasBasket() && wasY > zoneTop && p.y <= zoneTop) {
        f.crossT = now;
        f.crossX = p.x;
        f.crossBounces = f.bounces;
      }
      for (const Obstacle& o : b.obstacles) {
        if (!collide(b, o, p, v)) continue;
        if (o.ground) {
          f.exitT = now;
          return f;
        }
        if (o.peg >= 0 && !met[o.peg]) {
          met[o.peg] = 1;
          f.pegs.push_back({o.peg, now, f.bounces});
        }
        ++f.bounces;
      }
    }
    v = BallController::CappedVelocity(v, BallController::kMaxVelocity);
    // A ball that comes to rest on something leaves the board after a while, as in the game.
    still = v.length() < 0.05f ? still + kStep : 0;
    if (still > BallController::kStuckSeconds) break;
  }
  f.exitT = maxSeconds;
  return f;
}

}  // namespace pegdrop::bot
