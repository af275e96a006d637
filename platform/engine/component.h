#pragma once
// Components: the behaviour attached to objects. Override the hooks you need; a component
// that does not override update/stepUpdate/lateUpdate is never visited for them.
//
// Lifecycle: onCreate (once, after the object tree is built or copied) -> onEnable (each time
// it becomes active and enabled) -> onStart (before its first update, in the first frame it
// is active) -> stepUpdate / update / lateUpdate -> onDisable -> onDestroy (at removal).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace pd {

class GameObject;
class Engine;

/// A collision reported after a physics step, after the engine's own response.
struct Collision {
  GameObject* other = nullptr;
  std::vector<Vec2> points;  // world contact points
  Vec2 normal;               // normal of the first point, pointing from the other shape to this one
  Vec2 relativeVelocity;
};

enum HookBits : unsigned {
  kHookUpdate = 1u << 0,
  kHookStepUpdate = 1u << 1,
  kHookLateUpdate = 1u << 2,
};

class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // --- hooks -------------------------------------------------------------------------------
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onStart() {}
  virtual void update() {}
  virtual void stepUpdate() {}
  virtual void lateUpdate() {}
  virtual void onDestroy() {}
  virtual void onCollisionEnter(const Collision&) {}
  virtual void onCollisionExit(GameObject&) {}
  virtual void onTriggerEnter(GameObject&) {}
  virtual void onTriggerStay(GameObject&) {}
  virtual void onTriggerExit(GameObject&) {}

  // --- access ------------------------------------------------------------------------------
  GameObject& gameObject() const { return *object_; }
  Engine& engine() const;
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  /// Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  // --- named methods -----------------------------------------------------------------------
  /// Registers a method callable by name (delayed calls, animation events, button handlers).
  void method(std::string name, std::function<void()> fn);
  /// Calls a registered method; false when there is none of that name.
  bool call(std::string_view name);
  bool hasMethod(std::string_view name) const;

  // --- delayed calls (game time; dropped when the component is removed or inactive) --------
  void invoke(const std::string& name, float delay);
  void invokeRepeating(const std::string& name, float delay, float rate);
  void cancelInvoke(const std::string& name);
  void cancelInvoke();
  bool isInvoking(const std::string& name) const;

  // --- timed sequences ---------------------------------------------------------------------
  /// Starts a routine now (it runs to its first wait at once).
  RoutineHandle startRoutine(Task task);
  /// Starts a stopped routine again, from where it stopped; a finished one does nothing.
  void startRoutine(const RoutineHandle& r);
  void stopRoutine(const RoutineHandle& r);
  void stopAllRoutines();

  const AliveToken& aliveToken() const { return alive_; }

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* object_ = nullptr;
  unsigned hooks_ = 0;
  bool enabled_ = true, created_ = false, started_ = false, enabledCalled_ = false;
  std::vector<std::pair<std::string, std::function<void()>>> methods_;
  AliveToken alive_ = std::make_shared<bool>(true);
};

/// Which per-frame hooks T overrides; computed at compile time.
template <class T>
constexpr unsigned hookMaskOf() {
  unsigned m = 0;
  if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) m |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::stepUpdate), void (Component::*)()>) m |= kHookStepUpdate;
  if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) m |= kHookLateUpdate;
  return m;
}

}  // namespace pd
