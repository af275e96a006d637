#pragma once
// A floating score number: "+" and the points, drawn as the particles of a particle system.
#include <string>

#include "platform/engine/component.h"

namespace pegdrop {

class ScoreGfxController : public pd::Component {
 public:
  /// Sets the text to "+" and the score in plain decimal form, then plays the particles.
  void DisplayScore(float score);
  /// "+150" for 150, "+12.5" for 12.5.
  static std::string ScoreText(float score);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace pegdrop
