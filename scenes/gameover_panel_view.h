#pragma once
// The tally panel of the game scene: a dimmed backdrop, the tally lines, the final score, the
// submit button and the automatic-submission bar, and the presentation that the panel's
// anim::kPopIn plays (the lines one by one, then the count-up).
namespace pd {
class GameObject;
}

namespace pegdrop {

class GameManager;

/// Builds the panel under parent (inactive until the end of the match shows it).
pd::GameObject& buildGameoverPanel(pd::GameObject& parent, GameManager& gm);

/// Moments of the presentation, seconds after the panel starts to pop in.
inline constexpr float kFirstTallyLineAt = 0.5f;
inline constexpr float kTallyLineInterval = 0.3f;
inline constexpr float kCountUpAfterLastLine = 0.45f;

}  // namespace pegdrop
