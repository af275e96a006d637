/*
 * Closing runs in two steps: the click plays the sound and starts "PopOut", then a delayed call by
 * method name deactivates the panel 0.5 s later, leaving the animation time to show.
 */
#include "scenes/help_placeholder.h"

#include "audio/sfx_player.h"
#include "platform/anim/animator.h"
#include "platform/engine/object.h"

namespace pegdrop {

namespace {
constexpr int kCloseSound = 4;
constexpr float kClosing = 0.5f;
}  // namespace

void HelpPlaceholder::onCreate() {
  method("ClickOnCloseTutorialButton", [this] { ClickOnCloseTutorialButton(); });
  method("ClosePanelDelayed", [this] { gameObject().setActive(false); });
}

void HelpPlaceholder::ClickOnCloseTutorialButton() {
  SfxPlayer::PlayIfPresent(kCloseSound, 1.f, 1.f);
  pd::playState(&gameObject(), "PopOut");
  invoke("ClosePanelDelayed", kClosing);
}

}  // namespace pegdrop
