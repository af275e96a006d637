#pragma once
// What the game tells the host about itself (an engine service, provided when the game sets
// up), for recordings to carry and a verifier to compare: its content identity, and the keys a
// player presses. With the build's floating-point profile, the content identity says what a
// run was made of besides its input: two runs of the same input agree only when all agree.
#include <cstdint>
#include <string>
#include <vector>

namespace pd {

struct ContentIdentity {
  uint64_t levels = 0;     // digest of the shipped levels, as the game lays them out
  uint64_t constants = 0;  // digest of the game's rules: scores, clock, balls, speeds, boosters
  bool operator==(const ContentIdentity&) const = default;
};

struct GameFacts {
  ContentIdentity content;
  /// The keys the game answers for a player (outside the editor), by the names the window
  /// gives them: with touches and the mouse, all the input a person makes.
  std::vector<std::string> playerKeys;
};

/// The floating-point profile of this build ("ieee754-...").
std::string buildFloatProfile();

}  // namespace pd
