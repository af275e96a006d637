#include "platform/engine/input.h"

#include <algorithm>

namespace pd {

const char* touchPhaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began:
      return "Began";
    case TouchPhase::Moved:
      return "Moved";
    case TouchPhase::Stationary:
      return "Stationary";
    case TouchPhase::Ended:
      return "Ended";
    case TouchPhase::Canceled:
      return "Canceled";
  }
  return "?";
}

void Input::beginFrame(const std::vector<InputEvent>& events) {
  // Touches that ended last frame are gone; the rest stand still unless an event moves them.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  keys_.clear();
  mouseDown_ = mouseUp_ = false;

  std::vector<InputEvent> queue;
  queue.swap(deferred_);
  queue.insert(queue.end(), events.begin(), events.end());

  std::vector<int> changed;  // touches that already changed phase this frame
  std::vector<int> waiting;  // touches with an event put off: the rest of theirs waits behind it
  bool mouseWaits = false;
  auto find = [&](int id) -> Touch* {
    for (auto& t : touches_)
      if (t.id == id) return &t;
    return nullptr;
  };
  auto has = [](const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
  for (auto& e : queue) {
    using K = InputEvent::Kind;
    if (e.kind == K::Command) continue;  // the engine runs them
    bool isTouch =
        e.kind == K::TouchDown || e.kind == K::TouchMove || e.kind == K::TouchUp || e.kind == K::TouchCancel;
    if (isTouch) {
      Touch* t = find(e.id);
      const bool already = has(changed, e.id);
      // Events of a touch keep their order: once one waits, the ones after it wait too (a move
      // after a lift belongs to the next touch, not to the one that is lifting).
      if (has(waiting, e.id)) {
        deferred_.push_back(e);
        continue;
      }
      if (already && e.kind != K::TouchMove) {
        deferred_.push_back(e);  // one phase change a frame: the rest waits
        waiting.push_back(e.id);
        continue;
      }
      if (already && e.kind == K::TouchMove && t && t->phase != TouchPhase::Moved) {
        if (t->phase == TouchPhase::Began) {  // a move right after the press: keep Began, take the position
          t->position = e.position;
          continue;
        }
        deferred_.push_back(e);
        waiting.push_back(e.id);
        continue;
      }
      switch (e.kind) {
        case K::TouchDown:
          if (t) continue;  // already down: ignore the repeat
          touches_.push_back({e.id, e.position, {}, TouchPhase::Began});
          break;
        case K::TouchMove:
          if (!t) continue;
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          t->phase = TouchPhase::Moved;
          break;
        case K::TouchUp:
        case K::TouchCancel:
          if (!t) continue;
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          t->phase = e.kind == K::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
          break;
        default:
          break;
      }
      changed.push_back(e.id);
      continue;
    }
    const bool mouse = e.kind == K::MouseDown || e.kind == K::MouseUp || e.kind == K::MouseMove;
    if (mouse && mouseWaits) {  // behind a button change that waits, in order
      deferred_.push_back(e);
      continue;
    }
    switch (e.kind) {
      case K::MouseDown:
        if (mouseDown_ || mouseUp_) {
          deferred_.push_back(e);
          mouseWaits = true;
          continue;
        }
        mouse_ = e.position;
        if (!mouseHeld_) mouseDown_ = true;
        mouseHeld_ = true;
        break;
      case K::MouseUp:
        if (mouseDown_ || mouseUp_) {
          deferred_.push_back(e);
          mouseWaits = true;
          continue;
        }
        mouse_ = e.position;
        if (mouseHeld_) mouseUp_ = true;
        mouseHeld_ = false;
        break;
      case K::MouseMove:
        mouse_ = e.position;
        break;
      case K::Key:
        keys_.insert(e.key);
        break;
      default:
        break;
    }
  }
}

Vec2 Input::pointerPosition() const {
  return touches_.empty() ? mouse_ : touches_.front().position;
}

}  // namespace pd
