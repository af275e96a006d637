#pragma once
// The game's content identity: digests of the shipped levels and of the game's rules, which a
// recording carries so that a verifier of other content refuses it and says which differs.
#include <cstdint>
#include <string>

#include "match/level_file.h"

namespace pegdrop {

/// The digest h continued over one level as it is laid out: its name, pegs and bumpers.
uint64_t LevelDigest(const LevelData& level, uint64_t h);

/// The game's rules as "name=value" lines: the score ledger, clock and balls, the cannon, the
/// ball, the baskets and prizes, the boosters, the countdown and the physics step.
std::string GameConstantsText();

/// The digest of GameConstantsText().
uint64_t GameConstantsDigest();

}  // namespace pegdrop
