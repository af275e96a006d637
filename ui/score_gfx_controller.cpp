/*
 * Shows a score as particles: the text is set first, then the system is started. Parts that the
 * scene has not supplied are looked up on the object at creation.
 */
#include "ui/score_gfx_controller.h"

#include <fmt/format.h>

#include "platform/engine/object.h"
#include "platform/particles/particle_system.h"

namespace pegdrop {

std::string ScoreGfxController::ScoreText(float score) {
  return fmt::format("+{}", score);
}

void ScoreGfxController::onCreate() {
  if (!partSystem) partSystem = gameObject().get<pd::ParticleSystem>();
  if (!runtimeParticleText) runtimeParticleText = gameObject().get<pd::ParticleText>();
}

void ScoreGfxController::onDisable() {
  // Leaves no old digits behind for the next time the object is enabled.
  if (partSystem) partSystem->clear(true);
}

void ScoreGfxController::DisplayScore(float score) {
  if (runtimeParticleText) runtimeParticleText->setText(ScoreText(score));
  if (partSystem) partSystem->play(true);
}

}  // namespace pegdrop
