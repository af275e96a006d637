#pragma once
// Particle bursts and floating score numbers of the game scene. Ordinary particle requests
// are throttled: after each creation they are refused for 0.05 s of game time, so requests
// that arrive together make one burst. Score pop-ups are never throttled.
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/single_instance.h"

namespace pegdrop {

class OrvelParticleManager : public pd::SingleInstance<OrvelParticleManager> {
 public:
  static constexpr float kCreationCooldown = 0.05f;
  /// A pop-up of this score or more is shown at the template's full size.
  static constexpr float kFullSizeScore = 2000.f;

  // --- supplied by the scene -----------------------------------------------------------------
  /// The score pop-up template; it carries a ScoreGfxController.
  pd::Template scoreGfx;
  /// Particle templates; the index is the particle number.
  std::vector<pd::Template> availableParticles;

  void onCreate() override;

  /// One burst of template pID (-1: a random one) at pos, turned customRot degrees about the
  /// screen's horizontal axis. Dropped while the gate is closed unless forceSpawn.
  /// Returns the burst made, or null when none was.
  pd::GameObject* CreateParticle(int pID, pd::Vec2 pos, float customRot, bool makeParent,
                                 pd::GameObject* parent, bool forceSpawn);
  /// Reopens the gate after the cooldown.
  pd::Task EnableCreation();
  /// One score pop-up, sized by the score unless useForcedScale.
  void CreateScoreGfx(float score, pd::Vec2 pos, float customRot, bool useForcedScale);

  bool canCreateNow() const { return canCreate; }
  /// Factor on the template's scale for a pop-up of this score: 0.2 at 0 up to 1 at 2000.
  static float ScoreScale(float score);

 private:
  void Turn(pd::GameObject& copy, float customRot) const;
  bool canCreate = true;
};

}  // namespace pegdrop
