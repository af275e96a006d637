#include "match/feedback_controller.h"

#include "match/dynamic_feedback.h"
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
  if (!dynamicFeedbackPanel) return;
  pd::GameObject& banner = dynamicFeedbackPanel->gameObject();
  if (banner.activeSelf()) return;
  banner.setActive(true);
  pd::playState(&banner, "PopIn");
  dynamicFeedbackPanel->DisplayDynamicFeedback(_text, DynamicFeedback::kNoColor, DynamicFeedback::kMessageBg);
  startRoutine(HideDynamicFeedbackCo());
}

pd::Task FeedbackController::HideDynamicFeedbackCo() {
  co_await pd::waitSeconds(kShown);
  if (dynamicFeedbackPanel) pd::playState(&dynamicFeedbackPanel->gameObject(), "PopOut");
  startRoutine(CloseDynamicFeedbackCo());
}

pd::Task FeedbackController::CloseDynamicFeedbackCo() {
  co_await pd::waitSeconds(kClosing);
  if (dynamicFeedbackPanel) dynamicFeedbackPanel->gameObject().setActive(false);
}

}  // namespace pegdrop
