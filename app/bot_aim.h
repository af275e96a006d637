#pragma once
// How the bot picks a shot: every aim the cannon can take, each followed along its path, is
// valued by what it meets (unhit orange pegs above all, an orange peg first best of all,
// less for what comes after more bounces) and by whether the sweeping basket will be there
// to catch it; it may wait a moment for the basket.
#include <cstdint>

#include "app/bot_flight.h"

namespace pegdrop::bot {

/// What the board does not show: when the shot can go, how long the clock allows waiting for
/// the basket, and the aims that did not meet what they were meant to on this board.
struct ShotContext {
  double earliest = 0;     // game time of the soonest shot
  double spareTime = 1e9;  // seconds of the clock that waiting for the basket may use
  struct Miss {
    float aim;
    const pd::GameObject* target;
  };
  std::vector<Miss> misses;
  /// Seeds the small random spread of the values, so that two matches on one level do not go
  /// shot for shot alike; 0 for none.
  uint64_t spreadSeed = 0;
};

struct ShotPlan {
  float aim = -90;
  double wait = 0;  // seconds to wait before firing, for the basket
  double value = 0;
  Flight flight;
};

/// What a flight is worth on this board, before the basket.
double valueOf(const Board& board, const Flight& f);

/// The best shot on this board.
ShotPlan chooseShot(const Board& board, const ShotContext& context);
/// The same with the board's grid of nearby obstacles given.
ShotPlan chooseShot(const Board& board, const Nearby& nearby, const ShotContext& context);

/// Whether a flight's ball is in the basket's catch zone when it comes down to it, for a
/// shot fired at game time shotAt.
bool basketCatches(const Board& board, const Flight& f, double shotAt);

}  // namespace pegdrop::bot
