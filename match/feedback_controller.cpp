/*
 * Runs each message as a chain of timed routines, with the item's or banner's active flag as the
 * busy mark: a display call refuses an active object, switches it on and starts a routine that
 * pops it out and at last switches it off. Items can also hold a place from itemSlots, booked in
 * slotOf_ from display until Hide.
 */
#include "match/feedback_controller.h"

#include <algorithm>

#include "core/animation_states.h"
#include "core/feedback_items.h"
#include "match/dynamic_feedback.h"
#include "platform/anim/animator.h"
#include "platform/engine/object.h"

namespace pegdrop {

void FeedbackController::HideAll() {
  for (int i = 0; i < int(availableFeedbacks.size()); ++i) Hide(i);
}

void FeedbackController::Hide(int feedbackID) {
  // An entry may be null, yet its slot is released all the same.
  if (pd::GameObject* item = availableFeedbacks[feedbackID]) item->setActive(false);
  // slotOf_ stays empty until the first TakeSlot, so HideAll can run before it has entries.
  if (feedbackID < int(slotOf_.size())) slotOf_[feedbackID] = -1;
}

// With slots 0 and 1 held by two items, hiding the first frees slot 0, and the next item goes
// there, above the one still up. With every slot held, the item keeps its last position and its
// entry stays -1.
void FeedbackController::TakeSlot(int feedbackID) {
  if (itemSlots.empty() || feedbackID == feedback::kExtraBall) return;
  slotOf_.resize(availableFeedbacks.size(), -1);
  for (int slot = 0; slot < int(itemSlots.size()); ++slot) {
    if (std::find(slotOf_.begin(), slotOf_.end(), slot) != slotOf_.end()) continue;
    slotOf_[feedbackID] = slot;
    availableFeedbacks[feedbackID]->setLocalPosition(itemSlots[slot]);
    return;
  }
}

void FeedbackController::DisplayFeedback(int feedbackID) {
  if (feedbackID < 0 || feedbackID >= int(availableFeedbacks.size())) return;
  pd::GameObject* item = availableFeedbacks[feedbackID];
  // This test must precede TakeSlot, or a repeated request would move a visible item to another
  // slot.
  if (!item || item->activeSelf()) return;
  TakeSlot(feedbackID);
  item->setActive(true);
  pd::playState(item, anim::kPopIn);
  itemSequences_.resize(availableFeedbacks.size());
  itemSequences_[feedbackID] = startRoutine(HideFeedbackCo(feedbackID));
}

pd::Task FeedbackController::HideFeedbackCo(int feedbackID) {
  co_await pd::waitSeconds(kShown);
  pd::playState(availableFeedbacks[feedbackID], anim::kPopOut);
  // The item stays active while it pops out, so its slot is held and repeats are dropped for the
  // full 2.5 + 0.5 s.
  co_await CloseFeedbackCo(feedbackID);
}

pd::Task FeedbackController::CloseFeedbackCo(int powerupID) {
  co_await pd::waitSeconds(kClosing);
  Hide(powerupID);
}

void FeedbackController::DisplayDynamicFeedback(const std::string& _text) {
  if (!dynamicFeedbackPanel) return;
  pd::GameObject& banner = dynamicFeedbackPanel->gameObject();
  if (banner.activeSelf()) return;
  banner.setActive(true);
  pd::playState(&banner, anim::kPopIn);
  dynamicFeedbackPanel->DisplayDynamicFeedback(_text, DynamicFeedback::kNoColor, DynamicFeedback::kMessageBg);
  bannerSequence_ = startRoutine(HideDynamicFeedbackCo());
}

pd::Task FeedbackController::HideDynamicFeedbackCo() {
  co_await pd::waitSeconds(kShown);
  // The pointer is tested again after each wait, since it was last checked seconds earlier.
  if (dynamicFeedbackPanel) pd::playState(&dynamicFeedbackPanel->gameObject(), anim::kPopOut);
  co_await CloseDynamicFeedbackCo();
}

pd::Task FeedbackController::CloseDynamicFeedbackCo() {
  co_await pd::waitSeconds(kClosing);
  if (dynamicFeedbackPanel) dynamicFeedbackPanel->gameObject().setActive(false);
}

}  // namespace pegdrop
