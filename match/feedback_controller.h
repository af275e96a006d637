#pragma once
// The messages of the match screen: eight fixed feedback items addressed by number, and the
// banner for free texts. Each pops in, stays 2.5 s, pops out and is hidden 0.5 s later; a
// request for a message still on screen is dropped, so no two sequences share an object. A
// message keeps its 3 s when the match ends: the outros stand clear of the messages' places.
// GameManager owns it: the scene puts it on GameManager's object as GameManager::feedback.
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace pegdrop {

class DynamicFeedback;

class FeedbackController : public pd::Component {
 public:
  static constexpr float kShown = 2.5f;
  static constexpr float kClosing = 0.5f;

  // --- supplied by the scene -----------------------------------------------------------------
  /// The fixed feedback items, by number (core/feedback_items.h).
  std::vector<pd::GameObject*> availableFeedbacks;
  /// Places (local positions), top first, of the items that share the top line: an item shown
  /// takes the first one free until it is hidden, so items up together stand one under the
  /// other. The extra ball keeps its own place. Empty: every item keeps its place.
  std::vector<pd::Vec2> itemSlots;
  /// The banner for free texts.
  DynamicFeedback* dynamicFeedbackPanel = nullptr;

  /// Hides every item, first to last (the reset of a match).
  void HideAll();
  /// Shows item feedbackID for 3 s; dropped while that item is on screen or when there is none.
  void DisplayFeedback(int feedbackID);
  pd::Task HideFeedbackCo(int feedbackID);
  pd::Task CloseFeedbackCo(int powerupID);
  /// Shows a free text on the banner, white on background 7; dropped while the banner is up.
  void DisplayDynamicFeedback(const std::string& _text);
  pd::Task HideDynamicFeedbackCo();
  pd::Task CloseDynamicFeedbackCo();

 private:
  void TakeSlot(int feedbackID);
  void Hide(int feedbackID);

  /// The running sequence of each item and of the banner.
  std::vector<pd::RoutineHandle> itemSequences_;
  /// The slot each item holds, or -1.
  std::vector<int> slotOf_;
  pd::RoutineHandle bannerSequence_;
};

}  // namespace pegdrop
