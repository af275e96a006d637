#pragma once
// Which of a board's obstacles a ball at a point could touch: a grid over the board whose
// cells list the obstacles that come within reach of them. Built once for a board and shared
// by every flight the bot follows over it; testing only a cell's obstacles is most of a
// flight's work saved, with the same result as testing them all.
#include <algorithm>
#include <span>
#include <vector>

#include "app/bot_board.h"

namespace pegdrop::bot {

class Nearby {
 public:
  explicit Nearby(const Board& b);

  /// Whether p lies on the grid; off it, any obstacle may be near.
  bool covers(pd::Vec2 p) const {
    return !start_.empty() && p.x >= lo_.x && p.x <= hi_.x && p.y >= lo_.y && p.y <= hi_.y;
  }
  /// The obstacles that could touch a ball at p (on the grid), in the board's order.
  std::span<const int> at(pd::Vec2 p) const {
    const size_t c = size_t(row(p.y)) * size_t(cols_) + size_t(col(p.x));
    return {items_.data() + start_[c], items_.data() + start_[c + 1]};
  }

 private:
  // One rule for filing an obstacle and for looking a point up, so a point inside an
  // obstacle's reach always lands in a cell that lists it.
  int col(float x) const { return std::clamp(int((x - lo_.x) / cell_), 0, cols_ - 1); }
  int row(float y) const { return std::clamp(int((y - lo_.y) / cell_), 0, rows_ - 1); }
  pd::Vec2 lo_, hi_;
  float cell_ = 0;
  int cols_ = 0, rows_ = 0;
  std::vector<int> start_;  // where each cell's list begins in items_, and one past the last
  std::vector<int> items_;  // the cells' lists, one after another
};

}  // namespace pegdrop::bot
