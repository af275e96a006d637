// The messages of the match screen: eight fixed feedback items addressed by number, and the
// banner for free texts. Each pops in, stays 2.5 s, pops out and is hidden 0.5 s later; a
// request for a message still on screen is dropped, so no two sequences share an object. The
// outros dismiss the messages still up, so an outro is read alone.
#include "match/dynamic_feedback.h"
#include "match/game_manager.h"
#include "platform/anim/animator.h"

namespace pegdrop {

namespace {
constexpr float kFeedbackShown = 2.5f;
constexpr float kFeedbackClosing = 0.5f;
}  // namespace

void GameManager::DisplayFeedback(int feedbackID) {
  if (feedbackID < 0 || feedbackID >= int(availableFeedbacks.size())) return;
  pd::GameObject* item = availableFeedbacks[feedbackID];
  if (!item || item->activeSelf()) return;
  item->setActive(true);
  pd::playState(item, "PopIn");
  feedbackSequences_.resize(availableFeedbacks.size());
  feedbackSequences_[feedbackID] = startRoutine(HideFeedbackCo(feedbackID));
}

pd::Task GameManager::HideFeedbackCo(int feedbackID) {
  co_await pd::waitSeconds(kFeedbackShown);
  pd::playState(availableFeedbacks[feedbackID], "PopOut");
  co_await CloseFeedbackCo(feedbackID);
}

pd::Task GameManager::CloseFeedbackCo(int powerupID) {
  co_await pd::waitSeconds(kFeedbackClosing);
  if (pd::GameObject* item = availableFeedbacks[powerupID]) item->setActive(false);
}

void GameManager::DisplayDynamicFeedback(const std::string& _text) {
  if (!dynamicFeedbackPanel) return;
  pd::GameObject& banner = dynamicFeedbackPanel->gameObject();
  if (banner.activeSelf()) return;
  banner.setActive(true);
  pd::playState(&banner, "PopIn");
  dynamicFeedbackPanel->DisplayDynamicFeedback(_text, DynamicFeedback::kNoColor, DynamicFeedback::kMessageBg);
  bannerSequence_ = startRoutine(HideDynamicFeedbackCo());
}

pd::Task GameManager::HideDynamicFeedbackCo() {
  co_await pd::waitSeconds(kFeedbackShown);
  if (dynamicFeedbackPanel) pd::playState(&dynamicFeedbackPanel->gameObject(), "PopOut");
  co_await CloseDynamicFeedbackCo();
}

pd::Task GameManager::CloseDynamicFeedbackCo() {
  co_await pd::waitSeconds(kFeedbackClosing);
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

// The outro has the screen to itself: the messages still up go at once.
void GameManager::DismissMessages() {
  for (size_t i = 0; i < feedbackSequences_.size() && i < availableFeedbacks.size(); ++i) {
    if (!Showing(availableFeedbacks[i])) continue;
    stopRoutine(feedbackSequences_[i]);
    pd::playState(availableFeedbacks[i], "PopOut");
    feedbackSequences_[i] = startRoutine(CloseFeedbackCo(int(i)));
  }
  if (dynamicFeedbackPanel && Showing(&dynamicFeedbackPanel->gameObject())) {
    stopRoutine(bannerSequence_);
    pd::playState(&dynamicFeedbackPanel->gameObject(), "PopOut");
    bannerSequence_ = startRoutine(CloseDynamicFeedbackCo());
  }
}

}  // namespace pegdrop
