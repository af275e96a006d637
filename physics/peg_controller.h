#pragma once
// One target of the board. The four scoring kinds light up, score and are removed on their
// first hit; the solid kinds only sound and vibrate, on every hit, and stay.
#include "core/peg_types.h"
#include "platform/engine/component.h"
#include "platform/render/sprite.h"

namespace pd {
class Animator;
}

namespace pegdrop {

/// A picture of a peg: the shape and its colour.
struct PegLook {
  pd::Sprite sprite{pd::SpriteShape::Circle, pd::Finish::Shaded};
  pd::Color color;
};

class PegController : public pd::Component {
 public:
  static constexpr float kRemovalVolume = 0.5f;
  static constexpr float kNormalVolume = 0.4f;
  /// Where a hit's score pop-up floats from, relative to the peg.
  static constexpr float kPopupDrop = 0.2f;
  /// The default of destroyDelay.
  static constexpr float kDestroyDelay = 3.5f;

  PegTypes pegType = PegTypes::Normal;
  PegLook normalImage;
  PegLook hitImage;
  bool isHit = false;
  /// Skipped by the blast; nothing in the game sets it.
  bool isAboutToDestroy = false;
  /// Seconds of game time from the first hit to the peg's own removal.
  float destroyDelay = kDestroyDelay;
  /// The renderer that shows normalImage or hitImage.
  pd::SpriteRenderer* myShape = nullptr;
  /// A soft halo shown while the peg is lit; optional.
  pd::SpriteRenderer* hitGlow = nullptr;

  void onCreate() override;

  /// A ball (or the blast) touched the peg.
  void MarkPegAsHit();
  void ApplyBlast() { MarkPegAsHit(); }
  void PlayHitSound();
  /// Removes the peg after delay seconds of game time.
  void DieDelayed(float delay);
  /// Bursts and removes the peg; a second call (both removals due together) does nothing.
  void Die();
  void RunIntroAnimation(float delay);
  pd::Task RunIntroAnimationDelayedCo(float delay);

  static bool IsSolid(PegTypes t) { return t == PegTypes::SolidWood || t == PegTypes::SolidIron; }
  /// The hit sound of a kind; a normal peg climbs with the pegs already in the touch chain.
  static int HitSoundFor(PegTypes t, int chainCount);

 private:
  void Show(const PegLook& look);
  /// A solid peg lights up for a moment on every hit.
  pd::Task FlashCo();
  pd::Animator* myAnimator = nullptr;
  pd::RoutineHandle flash_;
  bool playedHitSfx = false;
};

}  // namespace pegdrop
