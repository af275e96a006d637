#pragma once
// The game's values that live for the whole process, put back as a fresh program has them.
#include "core/match_state.h"
#include "core/player_settings.h"

namespace pegdrop {

/// Every process-wide value of the game back to its start, so that one process can run one
/// game after another (a server verifying many recordings) and each runs as a fresh program
/// would. Called when a run registers the game's scenes.
inline void RestoreProcessStartValues() {
  MatchState::ResetToProcessStart();
  PlayerSettings::isHapticFeedbackEnabled = 1;
}

}  // namespace pegdrop
