#pragma once
// Animation states played by name on an object, in game time (slow motion slows them).
// A state drives the object's scale (times its resting scale), position (offset from its
// resting position), rotation and alpha (of its CanvasGroup, else the animator's own alpha,
// which fades the object's sprites and widgets and their children). Animation events call a
// named method (Component::method) of the components on the same object at a moment of a
// state, once per pass.
//
// An animator holds no states of its own to begin with: it is given the game's table of shared
// states (useStates), and its own (addState) come first.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"

namespace pd {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InBack, OutBack };
float ease(Ease e, float t);

struct Key {
  float time = 0;  // seconds from the start of the state
  float value = 0;
  Ease ease = Ease::Linear;  // of the segment that ends at this key
};

struct Curve {
  std::vector<Key> keys;  // in time order
  bool empty() const { return keys.empty(); }
  float endTime() const { return keys.empty() ? 0 : keys.back().time; }
  float evaluate(float t) const;
};

struct AnimationEvent {
  float time = 0;      // seconds from the start of the state
  std::string method;  // called on every component of the object that has it
};

struct AnimationState {
  std::string name;
  /// Length in seconds; 0: the end of the longest curve or event.
  float duration = 0;
  bool loop = false;
  Curve scale, alpha, offsetX, offsetY, rotation;
  std::vector<AnimationEvent> events;
  float length() const;
};

class GameObject;
/// Plays state on o's Animator; false when o is null or has no Animator.
bool playState(GameObject* o, const std::string& state);

class Animator : public Component {
 public:
  /// Multiplies the passing of time.
  float speed = 1;
  /// Runs in real time, unaffected by the time scale.
  bool unscaledTime = false;

  /// States many animators share, looked up after this one's own; the table must outlive it.
  void useStates(std::span<const AnimationState> shared) { shared_ = shared; }
  /// Adds a state, replacing one of the same name (a shared one too).
  void addState(AnimationState s);
  /// Adds an event to a state (a shared state is copied first); false for an unknown state.
  bool addEvent(const std::string& state, float time, std::string method);
  bool hasState(std::string_view name) const;
  /// The states added to this animator (shared ones appear once an event is added to them).
  const std::vector<AnimationState>& states() const { return states_; }

  /// Plays a state from its start (or from normalizedTime 0..1); traced as `anim` (object, state).
  /// An unknown state logs a warning and changes nothing.
  void play(const std::string& state, float normalizedTime = 0);
  /// Shows a state's pose at normalizedTime without playing it (e.g. pegs waiting to pop in).
  void pose(const std::string& state, float normalizedTime = 0);
  /// Stops where it is; the pose stays.
  void stop();

  const std::string& currentState() const { return current_; }
  bool isPlaying() const { return playing_; }
  bool isPlaying(std::string_view state) const { return playing_ && current_ == state; }
  /// Seconds into the current state.
  float stateTime() const { return time_; }
  /// The alpha this animator gives its object (1 when it drives a CanvasGroup instead).
  float alpha() const { return alpha_; }

  /// Advances by dt seconds (the animation pass calls this each frame).
  void advance(float dt);

  void onCreate() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  const AnimationState* find(std::string_view name) const;
  const AnimationState* findShared(std::string_view name) const;
  void apply(const AnimationState& s, float t);
  void fireEvents(const AnimationState& s, float from, float to);
  void captureRest();

  std::vector<AnimationState> states_;
  std::span<const AnimationState> shared_;
  std::string current_;
  float time_ = 0, alpha_ = 1;
  bool playing_ = false, owning_ = false;
  float cursor_ = -1;  // events up to here have fired in this pass
  int64_t playedFrame_ = -1;
  Vec2 restScale_{1, 1}, restPosition_;
  float restRotation_ = 0;
};

}  // namespace pd
