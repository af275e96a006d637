/*
 * Makes copies of the scene's templates: bursts that pass a gate, and score numbers that do not. A
 * burst closes the gate and starts EnableCreation, which opens it again after the cooldown.
 */
#include "ui/orvel_particle_manager.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ui/score_gfx_controller.h"

namespace pegdrop {

void OrvelParticleManager::onCreate() {
  SingleInstance::onCreate();
  canCreate = true;
}

float OrvelParticleManager::ScoreScale(float score) {
  // A score of 150 gives 0.075 and so a factor of 0.26; negative scores stay at 0.2.
  const float s = std::clamp(score / kFullSizeScore, 0.f, 1.f);
  return 0.2f + 0.8f * s;
}

void OrvelParticleManager::Turn(pd::GameObject& copy, float customRot) const {
  // A turn about the horizontal axis shows on a flat board as a squash of its height.
  if (customRot == 0) return;
  pd::Vec2 s = copy.localScale();
  copy.setLocalScale({s.x, s.y * std::cos(customRot * pd::kDegToRad)});
}

pd::GameObject* OrvelParticleManager::CreateParticle(int pID, pd::Vec2 pos, float customRot, bool makeParent,
                                                     pd::GameObject* parent, bool forceSpawn) {
  if (!canCreate && !forceSpawn) return nullptr;
  const int count = int(availableParticles.size());
  if (pID == -1) pID = engine().random().range(0, count);
  if (pID < 0 || pID >= count || !availableParticles[pID]) return nullptr;
  // Closed only once a burst is certain, so a refused number does not use up the cooldown.
  canCreate = false;
  pd::GameObject& copy = engine().instantiate(availableParticles[pID], pos, 0);
  Turn(copy, customRot);
  copy.setName("Particle");
  if (makeParent && parent) {
    copy.setParent(parent);
    // Set again after the change of parent, so the burst stands at pos whatever the parent's
    // place.
    copy.setPosition(pos);
  }
  startRoutine(EnableCreation());
  return &copy;
}

pd::Task OrvelParticleManager::EnableCreation() {
  co_await pd::waitSeconds(kCreationCooldown);
  canCreate = true;
}

void OrvelParticleManager::CreateScoreGfx(float score, pd::Vec2 pos, float customRot, bool useForcedScale) {
  if (!scoreGfx) return;
  pd::GameObject& copy = engine().instantiate(scoreGfx, pos, 0);
  Turn(copy, customRot);
  copy.setName(fmt::format("ScoreGfx-{}", score));
  if (auto* gfx = copy.get<ScoreGfxController>()) gfx->DisplayScore(score);
  if (useForcedScale) {
    copy.setLocalScale({1, 1});
  } else {
    // Multiplies the present scale, so the squash from Turn is kept; the forced scale above
    // replaces it.
    copy.setLocalScale(copy.localScale() * ScoreScale(score));
  }
}

}  // namespace pegdrop
