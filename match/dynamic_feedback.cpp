/*
 * Fills the banner's text and background, skipping whichever of the two is null.
 */
#include "match/dynamic_feedback.h"

#include "platform/engine/engine.h"
#include "platform/ui/widgets.h"

namespace pegdrop {

namespace {
bool SameColor(pd::Color a, pd::Color b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  // Compares squared distance, so colours less than about 0.00001 apart count as equal.
  return dr * dr + dg * dg + db * db + da * da < 9.99999944e-11f;
}
}  // namespace

void DynamicFeedback::DisplayDynamicFeedback(const std::string& str, pd::Color textColor, int bgID) {
  if (feedbackText) {
    feedbackText->setText(str);
    feedbackText->color = SameColor(textColor, kNoColor) ? pd::Color{1, 1, 1, 1} : textColor;
  }
  // The text is already set here, so a bad number still shows the new words on the old background.
  if (bgID < 0 || bgID >= int(availablePanelBgs.size())) {
    engine().log().warning("DynamicFeedback: no background " + std::to_string(bgID));
    return;
  }
  if (feedbackBg) {
    feedbackBg->sprite = availablePanelBgs[bgID].sprite;
    feedbackBg->color = availablePanelBgs[bgID].color;
  }
}

}  // namespace pegdrop
