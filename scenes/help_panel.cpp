#include "scenes/help_panel.h"

#include <fmt/format.h>

#include "platform/engine/named_methods.h"
#include "scenes/help_slides.h"
#include "scenes/ui_kit.h"
#include "ui/tutorial_controller.h"

namespace pegdrop {

pd::GameObject& buildHelpPanel(pd::GameObject& parent, pd::Component* closeTarget,
                               const std::string& closeMethod) {
  pd::GameObject& panel = kit::panel(parent, "helpPanel", kHelpPanelSize, "How to play");
  kit::modal(panel);
  auto& tutorial = panel.add<TutorialController>();

  pd::GameObject& slides = kit::filler(panel, "slides");
  tutorial.availableTutorialSlides = buildHelpSlides(slides);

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
