#pragma once
// The animation states: the one table of their names, beside the sound and particle numbers.
// The game plays states by these names only. The shared ones are defined in sharedStates(),
// which every animator of the game is given (kit::animator); the others are made by the scene
// that owns them (the booster bar's).
#include <span>

#include "platform/anim/animator.h"

namespace pegdrop::anim {

// --- shared by every animator of the game -------------------------------------------------
/// Panels and messages appear: grow past full size, settle, fade in quickly.
inline constexpr const char* kPopIn = "PopIn";
/// Panels and messages go: a small swell, then shrink and fade to nothing.
inline constexpr const char* kPopOut = "PopOut";
/// A peg of a new board pops onto it.
inline constexpr const char* kIntroDisplay = "IntroDisplay";
/// A bumper swells when a ball hits it.
inline constexpr const char* kBouncerScale = "BouncerScaleAnim";
/// The tally's final score swells when its count ends.
inline constexpr const char* kPresentScore = "PresentScore";

// --- made by their scene -------------------------------------------------------------------
/// The blast booster's flash over the board.
inline constexpr const char* kBlastFlash = "BlastFlash";
/// A released booster button's looping invitation.
inline constexpr const char* kBoosterReady = "BoosterReady";

/// The shared states, alive for the whole run.
std::span<const pd::AnimationState> sharedStates();

}  // namespace pegdrop::anim
