#include "app/bot_flight.h"

#include <algorithm>
#include <cmath>

#include "app/bot_nearby.h"
#include "physics/ball_controller.h"

namespace pegdrop::bot {

namespace {

constexpr double kStep = 0.01;      // the physics step
constexpr int kSubsteps = 2;        // finer than the step, so no thin peg is passed through
constexpr float kRestingSpeed = 1;  // below this closing speed the physics does not bounce
// A part of a step moves the ball at most its speed along each axis; a little more, so the
// rounding of the sums never lets it go farther than counted.
constexpr float kLongestMove = 1.001f;

// Pushes the ball out of an obstacle it overlaps and turns its velocity; false when apart.
bool collide(const Board& b, const Obstacle& o, const Outline& s, pd::Vec2& p, pd::Vec2& v) {
  const pd::Vec2 q = s.closestTo(p);
  const pd::Vec2 d = p - q;
  const float dist2 = pd::dot(d, d);
  if (dist2 >= s.reach2 || dist2 == 0) return false;
  const float dist = std::sqrt(dist2);
  const pd::Vec2 n = d / dist;
  p = q + n * s.reach;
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
  return fly(b, Nearby(b), from, v, maxSeconds);
}

Flight fly(const Board& b, const Nearby& nearby, pd::Vec2 from, pd::Vec2 v, double maxSeconds) {
  Flight f;
  std::vector<char> met(b.pegs.size(), 0);
  pd::Vec2 p = from;
  const float dt = float(kStep), h = dt / kSubsteps;
  const float zoneTop = b.basketY + b.zoneOffsetY + b.zoneHalf.y;
  const bool basket = b.hasBasket();
  float clear = 0;  // how much farther the ball may go before anything could be near it
  double still = 0;
  for (double t = 0; t < maxSeconds; t += kStep) {
    // As the physics steps: the ball trims its speed, gravity acts, then the ball moves, here
    // in a few parts so no thin peg is passed through.
    v = BallController::CappedVelocity(v, BallController::kMaxVelocity);
    v += b.gravity * dt;
    for (int s = 0; s < kSubsteps; ++s) {
      auto now = [&] { return t + (s + 1) * h; };
      const float wasY = p.y;
      p += v * h;
      if (f.crossT < 0 && basket && wasY > zoneTop && p.y <= zoneTop) {
        f.crossT = now();
        f.crossX = p.x;
        f.crossBounces = f.bounces;
      }
      // Through empty cells nothing is tested until the ball may have gone their width.
      if (clear > 0) {
        clear -= (std::abs(v.x) + std::abs(v.y)) * h * kLongestMove;
        if (clear > 0) continue;
      }
      // Meets obstacle i; true when the ball left the board there.
      auto meet = [&](size_t i) {
        const Obstacle& o = b.obstacles[i];
        if (!collide(b, o, nearby.outline(i), p, v)) return false;
        if (o.ground) return true;
        if (o.peg >= 0 && !met[o.peg]) {
          met[o.peg] = 1;
          f.pegs.push_back({o.peg, now(), f.bounces});
        }
        ++f.bounces;
        return false;
      };
      // The obstacles in the board's order, as if every one were tested: those far from where
      // the ball is cannot touch it. A touch moves the ball, so the rest are those near where
      // it was pushed to.
      if (!nearby.built()) {
        for (size_t i = 0; i < b.obstacles.size(); ++i)
          if (meet(i)) {
            f.exitT = now();
            return f;
          }
        continue;
      }
      size_t next = 0;  // the obstacles before this one are done with this part of the step
      for (bool moved = true; moved;) {
        const ptrdiff_t cell = nearby.cellOf(p);
        if (cell < 0) break;
        const std::span<const int> near = nearby.in(cell);
        if (near.empty()) {
          clear = nearby.clearance(cell);
          break;
        }
        auto i = next == 0 ? near.begin() : std::lower_bound(near.begin(), near.end(), int(next));
        const int touched = f.bounces;
        for (moved = false; i != near.end() && !moved; ++i) {
          if (meet(size_t(*i))) {
            f.exitT = now();
            return f;
          }
          if (f.bounces != touched) next = size_t(*i) + 1, moved = true;
        }
      }
    }
    // A ball that comes to rest on something leaves the board after a while, as in the game.
    still = v.length() < 0.05f ? still + kStep : 0;
    if (still > BallController::kStuckSeconds) break;
  }
  f.exitT = maxSeconds;
  return f;
}

}  // namespace pegdrop::bot
