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
  itemSequences_.resize(availableFeedbacks.size());
  itemSequences_[feedbackID] = startRoutine(HideFeedbackCo(feedbackID));
}

pd::Task FeedbackController::HideFeedbackCo(int feedbackID) {
  co_await pd::waitSeconds(kShown);
  pd::playState(availableFeedbacks[feedbackID], "PopOut");
  co_await CloseFeedbackCo(feedbackID);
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
  bannerSequence_ = startRoutine(HideDynamicFeedbackCo());
}

pd::Task FeedbackController::HideDynamicFeedbackCo() {
  co_await pd::waitSeconds(kShown);
  if (dynamicFeedbackPanel) pd::playState(&dynamicFeedbackPanel->gameObject(), "PopOut");
  co_await CloseDynamicFeedbackCo();
}

pd::Task FeedbackController::CloseDynamicFeedbackCo() {
  co_await pd::waitSeconds(kClosing);
  if (dynamicFeedbackPanel) dynamicFeedbackPanel->gameObject().setActive(false);
}

namespace {
// Still showing and not yet on its way out.
bool Showing(pd::GameObject* o) {
  if (!o || !o->activeSelf()) return false;
  const auto* a = o->get<pd::Animator>();
  return !a || a->currentState() != "PopOut";
}
}  // namespace

void FeedbackController::DismissAll() {
  for (size_t i = 0; i < itemSequences_.size() && i < availableFeedbacks.size(); ++i) {
    if (!Showing(availableFeedbacks[i])) continue;
    stopRoutine(itemSequences_[i]);
    pd::playState(availableFeedbacks[i], "PopOut");
    itemSequences_[i] = startRoutine(CloseFeedbackCo(int(i)));
  }
  if (dynamicFeedbackPanel && Showing(&dynamicFeedbackPanel->gameObject())) {
    stopRoutine(bannerSequence_);
    pd::playState(&dynamicFeedbackPanel->gameObject(), "PopOut");
    bannerSequence_ = startRoutine(CloseDynamicFeedbackCo());
  }
}

}  // namespace pegdrop
