#include "app/bot_hand.h"

#include <cmath>

#include "platform/engine/engine.h"

namespace pegdrop::bot {

namespace {
using K = pd::InputEvent::Kind;
// The cannon turns only for a move of more than 30 pixels; a short sideways swipe also moves
// down this far, which counts toward the distance but does not turn.
constexpr float kDownward = 36;

bool isRelease(const pd::InputEvent& e) {
  return e.kind == K::TouchUp || e.kind == K::TouchCancel || e.kind == K::MouseUp;
}
}  // namespace

void Hand::add(std::vector<pd::InputEvent> events) {
  frames_.push_back({std::move(events), !adding_});
  adding_ = true;
}

void Hand::swipe(float dx) {
  const pd::Vec2 from{kBoardMiddle.x - dx / 2, kBoardMiddle.y};
  const pd::Vec2 to = from + pd::Vec2{dx, std::abs(dx) > kDownward ? 0.f : kDownward};
  add({pd::InputEvent::at(K::TouchDown, from)});
  add({pd::InputEvent::at(K::TouchMove, to)});
  add({pd::InputEvent::at(K::TouchUp, to)});
  adding_ = false;
}

void Hand::tap(pd::Vec2 at) {
  add({pd::InputEvent::at(K::TouchDown, at)});
  add({pd::InputEvent::at(K::TouchUp, at)});
  adding_ = false;
}

void Hand::click(pd::Vec2 at) {
  add({pd::InputEvent::at(K::MouseMove, at), pd::InputEvent::at(K::MouseDown, at)});
  add({pd::InputEvent::at(K::MouseUp, at)});
  adding_ = false;
}

// The releases of the gesture go at once; whatever it still meant to press goes nowhere.
void Hand::cutGesture(pd::Engine& e) {
  cut_ = true;
  do {
    for (pd::InputEvent& ev : frames_.front().events)
      if (isRelease(ev)) e.queueInput(std::move(ev));
    frames_.pop_front();
  } while (!frames_.empty() && !frames_.front().first);
}

void Hand::step(pd::Engine& e) {
  if (frames_.empty()) return;
  if (frames_.front().first) {
    scene_ = e.sceneLoads();
    cut_ = false;
  } else if (e.sceneLoads() != scene_) {
    cutGesture(e);
    return;
  }
  for (pd::InputEvent& ev : frames_.front().events) e.queueInput(std::move(ev));
  frames_.pop_front();
}

}  // namespace pegdrop::bot
