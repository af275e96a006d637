#pragma once
// The banner for free texts of the match (the round score, a booster refused): its text and
// its background, chosen by number.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/render/sprite.h"

namespace pd {
class Text;
class Image;
}  // namespace pd

namespace pegdrop {

/// One look of the banner's background.
struct PanelBg {
  pd::Sprite sprite;
  pd::Color color;
};

class DynamicFeedback : public pd::Component {
 public:
  /// The background every match message uses.
  static constexpr int kMessageBg = 7;

  // --- supplied by the scene -----------------------------------------------------------------
  pd::Text* feedbackText = nullptr;
  pd::Image* feedbackBg = nullptr;
  /// At least kMessageBg + 1 entries.
  std::vector<PanelBg> availablePanelBgs;

  /// Writes the text in textColor on background bgID. Transparent black stands for "no
  /// colour" and gives white; an unknown background number keeps the current one.
  void DisplayDynamicFeedback(const std::string& str, pd::Color textColor, int bgID);

  /// The colour that stands for "no colour".
  static constexpr pd::Color kNoColor{0, 0, 0, 0};
};

}  // namespace pegdrop
