#pragma once
// One booster button of the bar. It goes through three states in a match and never back:
// dealt (invisible, deaf to touches), released (visible, pressable), used (greyed out with a
// used mark, no longer reacting).
#include "core/booster_types.h"
#include "platform/engine/component.h"

namespace pd {
class Button;
class CanvasGroup;
class Image;
}  // namespace pd

namespace pegdrop {

class BoosterButtonController : public pd::Component {
 public:
  static constexpr float kUsedIconAlpha = 0.3f;

  BoosterTypes boosterID = BoosterTypes::Multiball;
  bool isConsumed = false;
  bool isActivated = false;
  // --- supplied by the template ---------------------------------------------------------------
  /// Shown over a used button; it has its own animator.
  pd::GameObject* usedMark = nullptr;
  /// The booster's icon; its object's own canvas group greys it out.
  pd::Image* boosterIconUI = nullptr;

  void onCreate() override;

  void Init();
  /// true: released (visible and pressable); false: hidden and deaf, the release kept.
  void MakeActivated(bool state);
  /// The click handler: applies the booster during a running match.
  void UseThisBooster();
  void ConsumeBooster();
  void DisplayUsedMark();
  /// A used button never reacts again.
  void MakeInteractable(bool state);

  pd::Button* button() const { return buttonReference; }
  pd::CanvasGroup* group() const { return cnvGroup; }

 private:
  pd::Button* buttonReference = nullptr;
  pd::CanvasGroup* cnvGroup = nullptr;
};

}  // namespace pegdrop
