/*
 * Gives a component its switch, its table of methods callable by name, and a short way to the
 * engine for delayed calls and routines. The component keeps flags and the table, while the engine
 * runs the hooks and holds the waiting calls. A delayed call is stored by name and comes back
 * through call() when it falls due.
 */
#include "platform/engine/component.h"

#include <fmt/format.h>

#include "platform/engine/engine.h"
#include "platform/engine/routine_scheduler.h"

namespace pd {

// Delayed calls hold a copy of this token beside their raw pointer, so they can tell that the
// component is gone without touching it.
Component::~Component() {
  *alive_ = false;
}

Engine& Component::engine() const {
  return object_->engine();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && object_ && object_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // Before creation or on an inactive object the flag alone changes; createComponent and
  // activeChanged read it later.
  if (!created_ || !object_->activeInHierarchy()) return;
  if (on)
    engine().enableComponent(*this);
  else
    engine().disableComponent(*this);
}

void Component::method(std::string name, std::function<void()> fn) {
  for (auto& [n, f] : methods_)
    if (n == name) {
      f = std::move(fn);
      return;
    }
  methods_.emplace_back(std::move(name), std::move(fn));
}

bool Component::call(std::string_view name) {
  for (auto& [n, f] : methods_)
    if (n == name) {
      // Registering another method may also move the table's storage while this one runs.
      auto fn = f;  // the method may replace itself
      fn();
      return true;
    }
  return false;
}

bool Component::hasMethod(std::string_view name) const {
  for (auto& [n, f] : methods_)
    if (n == name) return true;
  return false;
}

void Component::invoke(const std::string& name, float delay) {
  // The rate of -1 marks a single call, since any rate from 0 up repeats.
  engine().scheduleInvoke(*this, name, delay, -1);
}
void Component::invokeRepeating(const std::string& name, float delay, float rate) {
  engine().scheduleInvoke(*this, name, delay, rate);
}
void Component::cancelInvoke(const std::string& name) {
  engine().cancelInvokes(*this, &name);
}
void Component::cancelInvoke() {
  engine().cancelInvokes(*this, nullptr);
}
bool Component::isInvoking(const std::string& name) const {
  return engine().isInvoking(*this, name);
}

RoutineHandle Component::startRoutine(Task task) {
  if (!isActiveAndEnabled()) {
    engine().log().warning(
        fmt::format("a routine cannot start on {}: the object is inactive", object_ ? object_->name() : "?"));
    return std::make_shared<Routine>();
  }
  return engine().routines().start(this, std::move(task));
}

void Component::startRoutine(const RoutineHandle& r) {
  if (!isActiveAndEnabled()) return;
  engine().routines().restart(this, r);
}

void Component::stopRoutine(const RoutineHandle& r) {
  engine().routines().stop(r);
}
void Component::stopAllRoutines() {
  engine().routines().stopOwner(this);
}

}  // namespace pd
