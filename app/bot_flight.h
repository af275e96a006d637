#pragma once
// The bot's guess of a shot: the preview's ballistic curve carried on past the dots, bouncing
// off what the board holds, until the ball leaves at the ground or in the sweeping basket.
// It is a guess: a few bounces in, the real ball has gone its own way, which the bot's weights
// for later contacts allow for.
#include <vector>

#include "app/bot_board.h"
#include "app/bot_nearby.h"

namespace pegdrop::bot {

struct Contact {
  int peg = -1;
  double t = 0;     // seconds after the shot
  int bounces = 0;  // bounces before this one
};

struct Flight {
  std::vector<Contact> pegs;  // first contacts with each peg, in order
  double exitT = 0;           // seconds after the shot when it reaches the ground
  int bounces = 0;
  // When and where it first comes down through the top of the basket's catch zone.
  double crossT = -1;  // -1: never
  float crossX = 0;
  int crossBounces = 0;
};

/// Follows a ball from `from` at velocity `v` down to the ground; the basket is left to
/// basketCatches, since where it is depends on when the shot is fired.
Flight fly(const Board& board, pd::Vec2 from, pd::Vec2 v, double maxSeconds = 8);
/// The same with the board's grid of nearby obstacles built once for many flights.
Flight fly(const Board& board, const Nearby& nearby, pd::Vec2 from, pd::Vec2 v, double maxSeconds = 8);

/// Where the ball is t seconds into the flight, as the preview's dots place it (no bounce).
pd::Vec2 ballistic(const Board& board, pd::Vec2 from, pd::Vec2 v, float t);

}  // namespace pegdrop::bot
