#pragma once
// Which of a board's obstacles a ball at a point could touch: a grid over the board whose
// cells list the obstacles that come within reach of them, and for an empty cell how far a
// ball may go from it before anything can be near. Built once for a board and shared by
// every flight the bot follows over it; testing only what is near is most of a flight's work
// saved, with the same result as testing everything.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "app/bot_board.h"

namespace pegdrop::bot {

/// An obstacle's outline as a flight measures the ball against it, worked out once.
struct Outline {
  pd::Vec2 a, ab;  // a circle's centre a; a segment from a along ab
  float len2 = 0;  // the square of ab's length
  float reach = 0;  // the ball's radius and the obstacle's: closer than this they touch
  float reach2 = 0;
  bool circle = true;

  static Outline of(const Board& b, const Obstacle& o) {
    Outline s;
    s.a = o.a;
    s.circle = o.circle;
    if (!o.circle) s.ab = o.b - o.a, s.len2 = pd::dot(s.ab, s.ab);
    s.reach = b.ballRadius + o.radius;
    s.reach2 = s.reach * s.reach;
    return s;
  }
  pd::Vec2 closestTo(pd::Vec2 p) const {
    if (circle) return a;
    const float u = len2 > 0 ? std::clamp(pd::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
    return a + ab * u;
  }
};

class Nearby {
 public:
  explicit Nearby(const Board& b);

  /// False when the board gave no grid (no obstacles, or outlines beyond any number): then
  /// every obstacle may be near anywhere.
  bool built() const { return !start_.empty(); }
  /// The cell of a point, or -1 off the grid: a point off it is beyond the reach of every
  /// obstacle. Where the grid's last cells run past the board, so does what counts as on it.
  ptrdiff_t cellOf(pd::Vec2 p) const {
    const float x = (p.x - lo_.x) * perCell_, y = (p.y - lo_.y) * perCell_;
    if (!(x >= 0 && x < float(cols_) && y >= 0 && y < float(rows_))) return -1;
    return ptrdiff_t(y) * cols_ + ptrdiff_t(x);
  }
  /// The obstacles that could touch a ball in a cell, in the board's order.
  std::span<const int> in(ptrdiff_t cell) const {
    return {items_.data() + start_[cell], items_.data() + start_[cell + 1]};
  }
  /// How far a ball may go from a point in this cell before an obstacle could touch it; 0
  /// for a cell with obstacles.
  float clearance(ptrdiff_t cell) const { return clear_[size_t(cell)]; }
  /// Whether the grid was built from these very outlines (bit for bit), so that it serves
  /// this board as well as its own.
  bool fits(const Board& b) const { return key_ == keyOf(b); }
  /// The outline of the board's obstacle i.
  const Outline& outline(size_t i) const { return outlines_[i]; }

 private:
  // Filing takes the rule of cellOf, so a point inside an obstacle's reach always lands in a
  // cell that lists it (the corners of every obstacle's box are on the grid).
  int col(float x) const { return std::clamp(int((x - lo_.x) * perCell_), 0, cols_ - 1); }
  int row(float y) const { return std::clamp(int((y - lo_.y) * perCell_), 0, rows_ - 1); }
  void measureClearances(double slack);
  static std::vector<uint32_t> keyOf(const Board& b);
  pd::Vec2 lo_, hi_;
  float cell_ = 0, perCell_ = 0;
  int cols_ = 0, rows_ = 0;
  std::vector<int> start_;   // where each cell's list begins in items_, and one past the last
  std::vector<int> items_;   // the cells' lists, one after another
  std::vector<float> clear_;  // each cell's clearance
  std::vector<Outline> outlines_;
  std::vector<uint32_t> key_;  // the bits of what the grid was built from
};

}  // namespace pegdrop::bot
