/*
 * Gives the dots a looping fade and swell once, at creation, and starts them staggered each time
 * the indicator is enabled.
 */
#include "ui/loading_dots_controller.h"

#include "platform/anim/animator.h"

namespace pegdrop {

void LoadingDotsController::onCreate() {
  pd::AnimationState pulse;
  pulse.name = kPulse;
  pulse.loop = true;
  pulse.duration = kPulseSeconds;
  const float half = kPulseSeconds / 2;
  pulse.alpha.keys = {{0, 0.25f}, {half, 1, pd::Ease::OutQuad}, {kPulseSeconds, 0.25f, pd::Ease::InQuad}};
  pulse.scale.keys = {{0, 0.8f}, {half, 1.15f, pd::Ease::OutQuad}, {kPulseSeconds, 0.8f, pd::Ease::InQuad}};
  for (pd::Animator* a : dots)
    if (a) a->addState(pulse);
}

void LoadingDotsController::onEnable() {
  // Staggered, so the pulse runs along the row.
  const float n = float(dots.size());
  // Three dots get 1, 0.67 and 0.33; a null entry is skipped but keeps its place in the row.
  for (size_t i = 0; i < dots.size(); ++i)
    if (dots[i]) dots[i]->play(kPulse, 1 - float(i) / n);
}

}  // namespace pegdrop
