#pragma once
// The bot's hand: the gestures a person makes (a sideways swipe, a tap, a press of a button),
// each spread over the frames a finger needs, queued as the input of those frames.
#include <deque>
#include <vector>

#include "platform/engine/input.h"

namespace pd {
class Engine;
}

namespace pegdrop::bot {

class Hand {
 public:
  /// Where swipes and taps go: in the middle of the board, away from every button.
  static constexpr pd::Vec2 kBoardMiddle{270, 620};

  bool busy() const { return !frames_.empty(); }
  /// A swipe of dx pixels to the right (left when negative): down, one move, up, one frame
  /// each, so the cannon turns by its ratio times dx and the release does not fire.
  void swipe(float dx);
  /// Down and up at one point: the release fires, or presses a button there.
  void tap(pd::Vec2 at);
  /// The mouse's primary button pressed and released at a point.
  void click(pd::Vec2 at);
  /// Queues this frame's part of the gesture under way; call once a frame.
  void step(pd::Engine& e);

 private:
  std::deque<std::vector<pd::InputEvent>> frames_;
};

}  // namespace pegdrop::bot
