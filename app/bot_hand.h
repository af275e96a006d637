#pragma once
// The bot's hand: the gestures a person makes (a sideways swipe, a tap, a press of a button),
// each spread over the frames a finger needs, queued as the input of those frames. A gesture
// belongs to the scene it began in: when another scene replaces it, the rest of the gesture
// is dropped but its releases, so a press never lands on the next scene.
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
  /// Whether the last gesture was cut short by a scene load (until the next one begins).
  bool cut() const { return cut_; }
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
  struct Frame {
    std::vector<pd::InputEvent> events;
    bool first = false;  // the first frame of a gesture
  };
  void add(std::vector<pd::InputEvent> events);
  void cutGesture(pd::Engine& e);
  std::deque<Frame> frames_;
  uint64_t scene_ = 0;  // Engine::sceneLoads() when the gesture under way began
  bool adding_ = false, cut_ = false;
};

}  // namespace pegdrop::bot
