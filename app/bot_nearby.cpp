#include "app/bot_nearby.h"

#include <cmath>
#include <cstring>

namespace pegdrop::bot {

namespace {

constexpr float kCell = 0.125f;  // world units: about half a peg and its reach across
constexpr float kMaxSide = 256;  // cells along a side, whatever the board's size

struct Box {
  pd::Vec2 lo, hi;
};

// The square of a point's distance from an obstacle's outline (a circle's centre).
double distance2(double px, double py, const Obstacle& o) {
  const double ax = o.a.x, ay = o.a.y, bx = o.circle ? o.a.x : o.b.x, by = o.circle ? o.a.y : o.b.y;
  const double ux = bx - ax, uy = by - ay, len2 = ux * ux + uy * uy;
  const double t = len2 > 0 ? std::clamp(((px - ax) * ux + (py - ay) * uy) / len2, 0.0, 1.0) : 0.0;
  const double dx = px - (ax + ux * t), dy = py - (ay + uy * t);
  return dx * dx + dy * dy;
}

}  // namespace

Nearby::Nearby(const Board& b) : key_(keyOf(b)) {
  for (const Obstacle& o : b.obstacles) outlines_.push_back(Outline::of(b, o));
  if (b.obstacles.empty()) return;
  std::vector<Box> boxes;
  std::vector<float> reach;
  for (const Obstacle& o : b.obstacles) {
    // A hair wider than the reach: what lies outside can never come within it.
    const float grow = b.ballRadius + o.radius + 1e-3f;
    const pd::Vec2 end = o.circle ? o.a : o.b;
    boxes.push_back({{std::min(o.a.x, end.x) - grow, std::min(o.a.y, end.y) - grow},
                     {std::max(o.a.x, end.x) + grow, std::max(o.a.y, end.y) + grow}});
    reach.push_back(grow);
  }
  lo_ = boxes[0].lo, hi_ = boxes[0].hi;
  for (const Box& x : boxes)
    lo_ = {std::min(lo_.x, x.lo.x), std::min(lo_.y, x.lo.y)},
    hi_ = {std::max(hi_.x, x.hi.x), std::max(hi_.y, x.hi.y)};
  if (!std::isfinite(lo_.x + lo_.y + hi_.x + hi_.y)) return;
  cell_ = std::max({kCell, (hi_.x - lo_.x) / kMaxSide, (hi_.y - lo_.y) / kMaxSide});
  perCell_ = 1 / cell_;
  cols_ = int((hi_.x - lo_.x) * perCell_) + 1;
  rows_ = int((hi_.y - lo_.y) * perCell_) + 1;
  // A cell is the points that look up to it; rounding may put a point a little outside the
  // cell's exact square, so the square is taken wider by far more than any rounding (also
  // more than a flight's position drifts by rounding while it goes through empty cells).
  const double slack =
      1e-3 + 1e-3 * std::max({std::abs(lo_.x), std::abs(lo_.y), std::abs(hi_.x), std::abs(hi_.y)});
  const double halfDiagonal = std::sqrt(0.5) * (cell_ + 2 * slack);
  // An obstacle is filed in the cells of its box that its reach comes near: within half the
  // cell's diagonal of the cell's centre.
  auto near = [&](size_t i, int x, int y) {
    const double cx = lo_.x + (x + 0.5) * double(cell_), cy = lo_.y + (y + 0.5) * double(cell_);
    const double within = reach[i] + halfDiagonal;
    return distance2(cx, cy, b.obstacles[i]) <= within * within;
  };
  auto file = [&](auto&& each) {
    for (size_t i = 0; i < boxes.size(); ++i)  // in the board's order, so each cell's list is too
      for (int y = row(boxes[i].lo.y); y <= row(boxes[i].hi.y); ++y)
        for (int x = col(boxes[i].lo.x); x <= col(boxes[i].hi.x); ++x)
          if (near(i, x, y)) each(size_t(y) * size_t(cols_) + size_t(x), int(i));
  };
  const size_t cells = size_t(cols_) * size_t(rows_);
  start_.assign(cells + 1, 0);
  file([&](size_t c, int) { ++start_[c + 1]; });
  for (size_t c = 0; c < cells; ++c) start_[c + 1] += start_[c];
  items_.resize(size_t(start_[cells]));
  std::vector<int> filled(start_.begin(), start_.end() - 1);
  file([&](size_t c, int i) { items_[size_t(filled[c]++)] = i; });
  measureClearances(slack);
}

namespace {

// A float's bits (the browser build's standard library has no std::bit_cast yet).
uint32_t bitsOf(float x) {
  uint32_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

}  // namespace

std::vector<uint32_t> Nearby::keyOf(const Board& b) {
  std::vector<uint32_t> key{bitsOf(b.ballRadius)};
  for (const Obstacle& o : b.obstacles)
    for (float x : {o.a.x, o.a.y, o.b.x, o.b.y, o.radius, o.circle ? 1.f : 0.f}) key.push_back(bitsOf(x));
  return key;
}

// A point less than k cells (less the slack) from where it was looked up is at most k cells
// across and up from that cell: when all of those are empty, nothing is near it. Every cell
// learns how many rings of empty cells lie around it, by passes over the grid.
void Nearby::measureClearances(double slack) {
  // Rings to the nearest cell with obstacles, on the grid with a border of empty cells all
  // round (off the grid nothing is near): forwards, then backwards.
  const int far = cols_ + rows_;  // more rings than the grid has: nothing anywhere
  const size_t wide = size_t(cols_) + 2;
  std::vector<int> rings(wide * (size_t(rows_) + 2), far);
  for (int y = 0; y < rows_; ++y)
    for (int x = 0; x < cols_; ++x) {
      const size_t c = size_t(y) * size_t(cols_) + size_t(x);
      if (start_[c] != start_[c + 1]) rings[(size_t(y) + 1) * wide + size_t(x) + 1] = 0;
    }
  for (size_t i = wide + 1; i + wide + 1 < rings.size(); ++i)
    rings[i] = std::min({rings[i], rings[i - 1] + 1, rings[i - wide - 1] + 1, rings[i - wide] + 1,
                         rings[i - wide + 1] + 1});
  for (size_t i = rings.size() - wide - 2; i > wide; --i)
    rings[i] = std::min({rings[i], rings[i + 1] + 1, rings[i + wide + 1] + 1, rings[i + wide] + 1,
                         rings[i + wide - 1] + 1});
  clear_.resize(size_t(cols_) * size_t(rows_));
  for (int y = 0; y < rows_; ++y)
    for (int x = 0; x < cols_; ++x) {
      const int k = rings[(size_t(y) + 1) * wide + size_t(x) + 1];
      clear_[size_t(y) * size_t(cols_) + size_t(x)] = float(std::max(0.0, (k - 1) * double(cell_) - slack));
    }
}

}  // namespace pegdrop::bot
