/*
 * Plays keyframed states by turning a time into eased curve values laid over the pose the object
 * had at rest. play and pose look a state up by name, capture the rest pose once and show the
 * first pose; advance then moves the time on, fires the events it passed and applies the new pose.
 * Events may call back into play, so advance checks after firing that its state is still current.
 * The rest pose is held until onDisable puts it back.
 */
#include "platform/anim/animator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/anim/animation_pass.h"
#include "platform/engine/engine.h"
#include "platform/engine/registry.h"
#include "platform/ui/canvas.h"

namespace pd {

float ease(Ease e, float t) {
  t = clampf(t, 0, 1);
  constexpr float c1 = 1.70158f, c3 = c1 + 1;
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1 - (1 - t) * (1 - t) * (1 - t);
    case Ease::InBack:
      return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: {
      // Overshoots before settling: t 0.5 gives 1 - 0.338 + 0.425 = 1.088. InBack likewise dips
      // below 0 first.
      const float u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

// Holds the first value before the first key and the last value after the last. Keys (0, 0) and
// (0.2, 1, OutQuad) at t 0.1 give u 0.5, eased to 0.75, so 0.75. Two keys at one time make a step.
float Curve::evaluate(float t) const {
  if (keys.empty()) return 0;
  if (t <= keys.front().time) return keys.front().value;
  for (size_t i = 1; i < keys.size(); ++i) {
    const Key &a = keys[i - 1], &b = keys[i];
    if (t <= b.time) {
      float span = b.time - a.time;
      float u = span > 0 ? (t - a.time) / span : 1;
      return lerpf(a.value, b.value, ease(b.ease, u));
    }
  }
  return keys.back().value;
}

float AnimationState::length() const {
  // A set duration wins even over later events, which then do not fire. Without one, a curve
  // ending at 0.3 and an event at 0.5 give 0.5.
  if (duration > 0) return duration;
  float l =
      std::max({scale.endTime(), alpha.endTime(), offsetX.endTime(), offsetY.endTime(), rotation.endTime()});
  for (auto& e : events) l = std::max(l, e.time);
  return l;
}

// --- Animator --------------------------------------------------------------------------------

void Animator::onCreate() {
  registerComponent(this);
  ensureSystem<AnimationPass>(engine());
}

void Animator::onDestroy() {
  unregisterComponent(this);
}

void Animator::onDisable() {
  // A hidden object comes back at rest, whatever its last state left.
  if (owning_) {
    GameObject& o = gameObject();
    o.setLocalScale(restScale_);
    o.setLocalPosition(restPosition_);
    o.setLocalRotation(restRotation_);
    if (CanvasGroup* g = o.get<CanvasGroup>()) g->alpha = 1;
  }
  alpha_ = 1;
  // Giving up ownership makes the next play or pose capture a fresh rest pose.
  owning_ = playing_ = false;
  current_.clear();
  time_ = 0;
}

void Animator::addState(AnimationState s) {
  for (auto& mine : states_)
    if (mine.name == s.name) {
      mine = std::move(s);
      return;
    }
  states_.push_back(std::move(s));
}

bool Animator::addEvent(const std::string& state, float time, std::string method) {
  for (auto& mine : states_)
    if (mine.name == state) {
      mine.events.push_back({time, std::move(method)});
      return true;
    }
  const AnimationState* shared = findShared(state);
  if (!shared) return false;
  // The event goes into a private copy, which find meets first, so other animators sharing the
  // table do not get it.
  AnimationState copy = *shared;
  copy.events.push_back({time, std::move(method)});
  states_.push_back(std::move(copy));
  return true;
}

const AnimationState* Animator::findShared(std::string_view name) const {
  for (const AnimationState& s : shared_)
    if (s.name == name) return &s;
  return nullptr;
}

const AnimationState* Animator::find(std::string_view name) const {
  for (auto& s : states_)
    if (s.name == name) return &s;
  return findShared(name);
}

bool Animator::hasState(std::string_view name) const {
  return find(name) != nullptr;
}

void Animator::captureRest() {
  // Capturing again mid-animation would take an animated pose for the rest: a scale caught at 0.5
  // would shrink all later states by half.
  if (owning_) return;
  GameObject& o = gameObject();
  restScale_ = o.localScale();
  restPosition_ = o.localPosition();
  restRotation_ = o.localRotation();
  owning_ = true;
}

void Animator::play(const std::string& state, float normalizedTime) {
  const AnimationState* s = find(state);
  if (!s) {
    engine().log().warning(fmt::format("{}: no animation state {}", gameObject().name(), state));
    return;
  }
  captureRest();
  current_ = state;
  playing_ = true;
  time_ = clampf(normalizedTime, 0, 1) * s->length();
  // Events at the very start fire with the first advance.
  cursor_ = time_ > 0 ? time_ : -1;
  // Keeps advance from moving the state in the frame it began, and reveals an event that replays
  // the same state, where the name alone would not change.
  playedFrame_ = engine().time().frameCount();
  apply(*s, time_);
  engine().trace().event("anim", {{"object", gameObject().name()}, {"state", state}});
}

void Animator::pose(const std::string& state, float normalizedTime) {
  const AnimationState* s = find(state);
  if (!s) return;
  captureRest();
  current_ = state;
  playing_ = false;
  time_ = clampf(normalizedTime, 0, 1) * s->length();
  apply(*s, time_);
}

void Animator::stop() {
  playing_ = false;
}

// A property without a curve keeps what the previous state left; only onDisable resets it.
void Animator::apply(const AnimationState& s, float t) {
  GameObject& o = gameObject();
  if (!s.scale.empty()) o.setLocalScale(restScale_ * s.scale.evaluate(t));
  if (!s.offsetX.empty() || !s.offsetY.empty())
    o.setLocalPosition(restPosition_ + Vec2{s.offsetX.evaluate(t), s.offsetY.evaluate(t)});
  if (!s.rotation.empty()) o.setLocalRotation(restRotation_ + s.rotation.evaluate(t));
  if (!s.alpha.empty()) {
    float a = clampf(s.alpha.evaluate(t), 0, 1);
    if (CanvasGroup* g = o.get<CanvasGroup>()) {
      g->alpha = a;
      // The group carries the fade now, so the animator's own alpha must not apply it a second
      // time.
      alpha_ = 1;
    } else {
      alpha_ = a;
    }
  }
}

void Animator::fireEvents(const AnimationState& s, float from, float to) {
  // Events in (from, to]; an event at 0 fires on the first advance of a pass (from < 0).
  std::vector<std::string> due;
  // Names are collected before any call, since a called method may add events to this list.
  for (auto& e : s.events)
    if (e.time > from && e.time <= to) due.push_back(e.method);
  for (auto& m : due) {
    bool any = false;
    for (auto& c : gameObject().components())
      if (c->hasMethod(m)) {
        c->call(m);
        any = true;
      }
    if (!any)
      engine().log().warning(fmt::format("{}: animation event {} of {}: no component has that method",
                                         gameObject().name(), m, s.name));
  }
}

void Animator::advance(float dt) {
  if (!playing_ || playedFrame_ == engine().time().frameCount()) return;
  const AnimationState* s = find(current_);
  if (!s) return;
  const std::string state = current_;
  const float len = s->length();
  // A little slack, so that summed frame times reach a moment they add up to.
  constexpr float kSlack = 1e-5f;
  float to = time_ + dt * speed;
  // A looping state of zero length goes to the other branch, as subtracting 0 would never end the
  // loop below.
  if (s->loop && len > 0) {
    // Each pass through the loop fires its events once.
    while (to >= len && playing_ && current_ == state && playedFrame_ != engine().time().frameCount()) {
      // With length 1, a step from 0.9 to 1.15 fires the rest of the old pass here, then continues
      // at 0.15 with the cursor at -1, so events at 0 fire again.
      fireEvents(*s, cursor_, len + kSlack);
      to -= len;
      cursor_ = -1;
    }
    if (!playing_ || current_ != state || playedFrame_ == engine().time().frameCount()) return;  // replayed
    time_ = to;
    fireEvents(*s, cursor_, to + kSlack);
    if (current_ != state) return;
    cursor_ = to + kSlack;
  } else {
    time_ = std::min(to, len);
    fireEvents(*s, cursor_, time_ + kSlack);
    if (current_ != state || playedFrame_ == engine().time().frameCount()) return;
    cursor_ = time_ + kSlack;
    // Cleared after the events, so a method called at the very end still sees the state playing.
    if (time_ >= len) playing_ = false;
  }
  if (current_ == state && isActiveAndEnabled()) apply(*s, time_);
}

// True only says that an Animator was found; an unknown state still returns true.
bool playState(GameObject* o, const std::string& state) {
  Animator* a = o ? o->get<Animator>() : nullptr;
  if (a) a->play(state);
  return a != nullptr;
}

}  // namespace pd
