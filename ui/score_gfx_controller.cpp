#include "ui/score_gfx_controller.h"

#include <fmt/format.h>

namespace pegdrop {

std::string ScoreGfxController::ScoreText(float score) {
  return fmt::format("+{}", score);
}

void ScoreGfxController::DisplayScore(float score) {
  text_ = ScoreText(score);
}

}  // namespace pegdrop
