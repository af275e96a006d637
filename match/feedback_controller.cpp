#include "match/feedback_controller.h"

#include "platform/anim/animator.h"
#include "platform/engine/object.h"

namespace pegdrop {

void FeedbackController::HideAll() {
  for (pd::GameObject* f : availableFeedbacks)
    if (f) f->setActive(false);
}

void FeedbackController::DisplayFeedback(int feedbackID) {
  if (feedbackID < 0 || feedbackID >= int(availableFeedbacks.size())) return;
  pd::GameObject* item = availableFeedbacks[feedbackID];
  if (!item || item->activeSelf()) return;
  item->setActive(true);
  pd::playState(item, "PopIn");
  startRoutine(HideFeedbackCo(feedbackID));
}

pd::Task FeedbackController::HideFeedbackCo(int feedbackID) {
  co_await pd::waitSeconds(kShown);
  pd::playState(availableFeedbacks[feedbackID], "PopOut");
  startRoutine(CloseFeedbackCo(feedbackID));
}

pd::Task FeedbackController::CloseFeedbackCo(int powerupID) {
  co_await pd::waitSeconds(kClosing);
  if (pd::GameObject* item = availableFeedbacks[powerupID]) item->setActive(false);
}

void FeedbackController::DisplayDynamicFeedback(const std::string& _text) {
  // The banner itself comes with the in-match messages.
  (void)_text;
}

}  // namespace pegdrop
