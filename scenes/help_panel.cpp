#include "scenes/help_panel.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "platform/engine/named_methods.h"
#include "scenes/help_slides.h"
#include "scenes/ui_kit.h"
#include "ui/tutorial_controller.h"

namespace pegdrop {

namespace {

// A new slide slides in from the side it was paged to (next: from the right) in a quarter of a
// second of real time, so paging reads as a motion. The slides' own showing is the tutorial's;
// this only moves them, and moves nothing for the trace.
class SlidingSlides : public pd::Component {
 public:
  static constexpr float kSeconds = 0.25f, kDistance = 140;
  std::vector<pd::GameObject*> slides;

  void lateUpdate() override {
    int shown = -1;
    for (int i = 0; i < int(slides.size()); ++i)
      if (slides[i] && slides[i]->activeSelf()) shown = i;
    const double now = engine().time().realtime();
    if (shown != current_) {
      from_ = shown > current_ && current_ >= 0 ? kDistance : shown < current_ ? -kDistance : 0.f;
      startedAt_ = now;
      current_ = shown;
    }
    if (shown < 0) return;
    const float t = std::min(1.f, float((now - startedAt_) / kSeconds));
    const float left = 1 - t;
    slides[shown]->setLocalPosition({from_ * left * left * left, 0});
  }
  void onDisable() override { current_ = -1; }

 private:
  int current_ = -1;
  float from_ = 0;
  double startedAt_ = 0;
};

}  // namespace

pd::GameObject& buildHelpPanel(pd::GameObject& parent, pd::Component* closeTarget,
                               const std::string& closeMethod) {
  pd::GameObject& panel = kit::panel(parent, "helpPanel", kHelpPanelSize, "How to play");
  kit::modal(panel);
  auto& tutorial = panel.add<TutorialController>();

  pd::GameObject& slides = kit::filler(panel, "slides");
  tutorial.availableTutorialSlides = buildHelpSlides(slides);
  slides.add<SlidingSlides>().slides = tutorial.availableTutorialSlides;

  pd::Component& closer = closeTarget ? *closeTarget : tutorial;
  kit::button(panel, "closeButton", "✕", closer,
              closeTarget ? closeMethod : PD_NAME(TutorialController, ClickOnCloseTutorialButton), {1, 1},
              {52, 52}, {-38, -38}, kit::kButtonQuiet)
      .back = true;
  tutorial.previousButton =
      &kit::button(panel, "previousButton", "◀", tutorial, PD_NAME(TutorialController, ClickOnPreviousButton),
                   {0, 0}, {96, 64}, {74, 52})
           .gameObject();
  tutorial.nextButton =
      &kit::button(panel, "nextButton", "▶", tutorial, PD_NAME(TutorialController, ClickOnNextButton), {1, 0},
                   {96, 64}, {-74, 52})
           .gameObject();
  tutorial.paginationUI = &kit::text(panel, "paginationUI", "", 28, {0.5f, 0}, {160, 50}, {0, 52});

  panel.setActive(false);
  return panel;
}

}  // namespace pegdrop
