#pragma once
// How the bot picks a shot: every aim the cannon can take, each followed along its path, is
// valued by what it meets (unhit orange pegs above all, an orange peg first best of all,
// less for what comes after more bounces) and by whether the sweeping basket will be there
// to catch it; it may wait a moment for the basket.
#include "app/bot_flight.h"

namespace pegdrop::bot {

struct ShotPlan {
  float aim = -90;
  double wait = 0;  // seconds to wait before firing, for the basket
  double value = 0;
  Flight flight;
};

/// What a flight is worth on this board, before the basket.
double valueOf(const Board& board, const Flight& f);

/// The best shot on this board for a ball fired no sooner than game time earliest.
ShotPlan chooseShot(const Board& board, double earliest);

/// Whether a flight's ball is in the basket's catch zone when it comes down to it, for a
/// shot fired at game time shotAt.
bool basketCatches(const Board& board, const Flight& f, double shotAt);

}  // namespace pegdrop::bot
