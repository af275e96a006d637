#pragma once
// The help panel's slides: one at a time, paged by the next and previous buttons or by a
// sideways swipe, with a page indicator. Each opening of the panel starts at the first slide.
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace pd {
class Animator;
class Text;
}  // namespace pd

namespace pegdrop {

class TutorialController : public pd::Component {
 public:
  /// Screen pixels between press and release that count as a swipe.
  static constexpr float minDeltaMovementToSlide = 100.0f;
  static constexpr float kCloseDelay = 0.5f;

  int currentImageIndex = 0;
  // --- supplied by the scene -----------------------------------------------------------------
  pd::GameObject* nextButton = nullptr;
  pd::GameObject* previousButton = nullptr;
  /// May be absent: paging works without it.
  pd::Text* paginationUI = nullptr;
  /// In reading order; at least one.
  std::vector<pd::GameObject*> availableTutorialSlides;

  void onCreate() override;
  void onEnable() override;
  void update() override;

  void UpdatePagination();
  void HandleLeftRightButtonStates();
  void RightLeftNavigation(bool isRight);
  /// The next and previous buttons: RightLeftNavigation(true) and (false).
  void ClickOnNextButton() { RightLeftNavigation(true); }
  void ClickOnPreviousButton() { RightLeftNavigation(false); }
  void ClickOnCloseTutorialButton();
  void ClosePanel();
  void ClosePanelDelayed();
  void DisplayPanel();

 private:
  int slideCount() const { return int(availableTutorialSlides.size()); }
  void ShowOnly(int index);

  float mouseClickBeginPosition = 0;
  float mouseClickReleasePosition = 0;
  // A release only counts when its press came while the panel was shown: the release of the
  // press that opened the panel is not a swipe.
  bool pressSeen_ = false;
  pd::Animator* panelAnimation_ = nullptr;
};

}  // namespace pegdrop
