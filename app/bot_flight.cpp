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

/// Which obstacles a ball at a point could touch: those whose outline, grown by their reach,
/// covers the point's cell of a grid over the board. Testing only those is most of the
/// flight's work saved, with the same result as testing them all.
class Nearby {
 public:
  explicit Nearby(const Board& b) {
    if (b.obstacles.empty()) return;
    std::vector<Box> boxes;
    for (const Obstacle& o : b.obstacles) {
      // A hair wider than the reach: what lies outside can never come within it.
      const float grow = b.ballRadius + o.radius + 1e-3f;
      const pd::Vec2 end = o.circle ? o.a : o.b;
      boxes.push_back({{std::min(o.a.x, end.x) - grow, std::min(o.a.y, end.y) - grow},
                       {std::max(o.a.x, end.x) + grow, std::max(o.a.y, end.y) + grow}});
    }
    lo_ = boxes[0].lo, hi_ = boxes[0].hi;
    for (const Box& x : boxes)
      lo_ = {std::min(lo_.x, x.lo.x), std::min(lo_.y, x.lo.y)},
      hi_ = {std::max(hi_.x, x.hi.x), std::max(hi_.y, x.hi.y)};
    if (!std::isfinite(lo_.x + lo_.y + hi_.x + hi_.y)) return;
    cell_ = std::max({kCell, (hi_.x - lo_.x) / kMaxSide, (hi_.y - lo_.y) / kMaxSide});
    cols_ = int((hi_.x - lo_.x) / cell_) + 1;
    rows_ = int((hi_.y - lo_.y) / cell_) + 1;
    cells_.resize(size_t(cols_) * size_t(rows_));
    for (size_t i = 0; i < boxes.size(); ++i)  // in the board's order, so each cell's list is too
      for (int y = row(boxes[i].lo.y); y <= row(boxes[i].hi.y); ++y)
        for (int x = col(boxes[i].lo.x); x <= col(boxes[i].hi.x); ++x)
          cells_[size_t(y) * cols_ + x].push_back(int(i));
  }

  /// The obstacles near p in the board's order; null outside the grid (then all of them).
  const std::vector<int>* at(pd::Vec2 p) const {
    if (cells_.empty() || !(p.x >= lo_.x && p.x <= hi_.x && p.y >= lo_.y && p.y <= hi_.y)) return nullptr;
    return &cells_[size_t(row(p.y)) * cols_ + col(p.x)];
  }

 private:
  struct Box {
    pd::Vec2 lo, hi;
  };
  static constexpr float kCell = 0.5f;    // world units: a few pegs across
  static constexpr float kMaxSide = 256;  // cells along a side, whatever the board's size
  int col(float x) const { return std::clamp(int((x - lo_.x) / cell_), 0, cols_ - 1); }
  int row(float y) const { return std::clamp(int((y - lo_.y) / cell_), 0, rows_ - 1); }
  pd::Vec2 lo_, hi_;
  float cell_ = kCell;
  int cols_ = 0, rows_ = 0;
  std::vector<std::vector<int>> cells_;
};

}  // namespace

pd::Vec2 ballistic(const Board& board, pd::Vec2 from, pd::Vec2 v, float t) {
  return from + v * t + board.gravity * (0.5f * t * t);
}

Flight fly(const Board& b, pd::Vec2 from, pd::Vec2 v, double maxSeconds) {
  Flight f;
  std::vector<char> met(b.pegs.size(), 0);
  const Nearby nearby(b);
  pd::Vec2 p = from;
  const float dt = float(kStep), h = dt / kSubsteps;
  const float zoneTop = b.basketY + b.zoneOffsetY + b.zoneHalf.y;
  double still = 0;
  for (double t = 0; t < maxSeconds; t += kStep) {
    // As the physics steps: the ball trims its speed, gravity acts, then the ball moves, here
    // in a few parts so no thin peg is passed through.
    v = BallController::CappedVelocity(v, BallController::kMaxVelocity);
    v += b.gravity * dt;
    for (int s = 0; s < kSubsteps; ++s) {
      const double now = t + (s + 1) * h;
      const float wasY = p.y;
      p += v * h;
      if (f.crossT < 0 && b.hasBasket() && wasY > zoneTop && p.y <= zoneTop) {
        f.crossT = now;
        f.crossX = p.x;
        f.crossBounces = f.bounces;
      }
      // Meets obstacle i; true when the ball left the board there.
      auto meet = [&](size_t i) {
        const Obstacle& o = b.obstacles[i];
        if (!collide(b, o, p, v)) return false;
        if (o.ground) return true;
        if (o.peg >= 0 && !met[o.peg]) {
          met[o.peg] = 1;
          f.pegs.push_back({o.peg, now, f.bounces});
        }
        ++f.bounces;
        return false;
      };
      // The obstacles in the board's order, as if every one were tested: those far from where
      // the ball is cannot touch it, until a touch pushes it elsewhere; then all that follow.
      size_t from = 0;
      if (const std::vector<int>* near = nearby.at(p)) {
        const size_t touched = f.bounces;
        from = b.obstacles.size();
        for (int i : *near) {
          if (meet(size_t(i))) {
            f.exitT = now;
            return f;
          }
          if (size_t(f.bounces) != touched) {
            from = size_t(i) + 1;
            break;
          }
        }
      }
      for (size_t i = from; i < b.obstacles.size(); ++i)
        if (meet(i)) {
          f.exitT = now;
          return f;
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
