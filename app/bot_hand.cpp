#include "app/bot_hand.h"

#include <cmath>

#include "platform/engine/engine.h"

namespace pegdrop::bot {

namespace {
using K = pd::InputEvent::Kind;
// The cannon turns only for a move of more than 30 pixels; a short sideways swipe also moves
// down this far, which counts toward the distance but does not turn.
constexpr float kDownward = 36;
}  // namespace

void Hand::swipe(float dx) {
  const pd::Vec2 from{kBoardMiddle.x - dx / 2, kBoardMiddle.y};
  const pd::Vec2 to = from + pd::Vec2{dx, std::abs(dx) > kDownward ? 0.f : kDownward};
  frames_.push_back({pd::InputEvent::at(K::TouchDown, from)});
  frames_.push_back({pd::InputEvent::at(K::TouchMove, to)});
  frames_.push_back({pd::InputEvent::at(K::TouchUp, to)});
}

void Hand::tap(pd::Vec2 at) {
  frames_.push_back({pd::InputEvent::at(K::TouchDown, at)});
  frames_.push_back({pd::InputEvent::at(K::TouchUp, at)});
}

void Hand::click(pd::Vec2 at) {
  frames_.push_back({pd::InputEvent::at(K::MouseMove, at), pd::InputEvent::at(K::MouseDown, at)});
  frames_.push_back({pd::InputEvent::at(K::MouseUp, at)});
}

void Hand::step(pd::Engine& e) {
  if (frames_.empty()) return;
  for (pd::InputEvent& ev : frames_.front()) e.queueInput(std::move(ev));
  frames_.pop_front();
}

}  // namespace pegdrop::bot
