#pragma once
// The outside services as the game uses them, reached the same way from every piece: the
// vibration pulse behind the player's switch, and the platform's per-match random value.
#include <string>
#include <utility>
#include <vector>

#include "platform/haptics/haptics.h"

namespace pd {
class Engine;
}

namespace pegdrop {

/// One impact pulse of the haptics service, only while the player has vibration switched on.
void Pulse(pd::Engine& e, pd::ImpactStrength strength);

/// The next value of the tournament platform's per-match sequence, in [0, 1).
/// Without a platform (a bare test scene) the value is 0 and a warning is logged.
float PlatformRandomValue(pd::Engine& e);

/// Tells the platform which level the match lays out (its journal keeps it with the score).
void ReportMatchLevel(pd::Engine& e, const std::string& level);

/// Tells the platform which boosters the match was dealt (a verified entry names them).
void ReportMatchDeal(pd::Engine& e, std::vector<std::string> boosters);

/// Hands the platform the match's tally, for its results screen: label and value per line.
void ReportMatchTally(pd::Engine& e, std::vector<std::pair<std::string, std::string>> lines);

}  // namespace pegdrop
