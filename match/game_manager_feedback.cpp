// The messages of the match screen go through the match's FeedbackController.
#include "match/feedback_controller.h"
#include "match/game_manager.h"

namespace pegdrop {

void GameManager::DisplayFeedback(int feedbackID) {
  if (feedback) feedback->DisplayFeedback(feedbackID);
}

void GameManager::DisplayDynamicFeedback(const std::string& _text) {
  if (feedback) feedback->DisplayDynamicFeedback(_text);
}

}  // namespace pegdrop
