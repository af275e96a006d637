/*
 * Maintains a tree of objects in which each node stores its own pose and active flag. World values
 * are worked out on demand by walking the parent links, while activeInHierarchy_ and
 * watchedInTree_ are cached and have to be brought up to date when a flag, a watcher or a parent
 * changes. Pose setters end in touchTransform, which raises the version and queues a watched
 * object for the engine.
 */
#include "platform/engine/object.h"

#include <algorithm>

#include "platform/engine/engine.h"

namespace pd {

GameObject::GameObject(Engine& e, std::string name, uint64_t id)
    : engine_(e), name_(std::move(name)), id_(id) {}

GameObject::~GameObject() {
  *alive_ = false;
  lookups_.clear();  // the components go next
  // The engine's list holds plain pointers, so a listed object has to leave it before it is gone.
  if (listedMoved_) std::erase(engine_.moved_, this);
}

void GameObject::setActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  engine_.trace().event("active", {{"object", name_}, {"active", on}});
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_;
  // An unchanged result ends the walk here, since the children depend on this object only through
  // that value.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  engine_.activeChanged(*this, now);
  // Runs over a copy, so a change to children_ during these calls does not invalidate the loop.
  for (GameObject* c : std::vector<GameObject*>(children_)) c->refreshActive(now);
}

void GameObject::touchTransform() {
  ++version_;
  // listedMoved_ keeps an object on the list once, however often it moves.
  if (watchedInTree_ && !listedMoved_) {
    listedMoved_ = true;
    engine_.moved_.push_back(this);
  }
}

void GameObject::watchTransform(bool on) {
  // A surplus "off" is ignored; the counters are unsigned and would wrap below zero.
  if (!on && watchers_ == 0) return;
  watchers_ += on ? 1 : -1;
  for (GameObject* o = this; o; o = o->parent_) o->watchedInTree_ += on ? 1 : -1;
}

void GameObject::setLocalPosition(Vec2 p) {
  local_.position = p;
  touchTransform();
}
void GameObject::setLocalRotation(float deg) {
  local_.rotation = deg;
  touchTransform();
}
void GameObject::setLocalScale(Vec2 s) {
  local_.scale = s;
  touchTransform();
}

Vec2 GameObject::localToWorld(Vec2 p) const {
  for (const GameObject* o = this; o; o = o->parent_) p = o->local_.apply(p);
  return p;
}

Vec2 GameObject::position() const {
  // The local position is already in the parent's space, so this object's own rotation and scale
  // play no part.
  return parent_ ? parent_->localToWorld(local_.position) : local_.position;
}

float GameObject::rotation() const {
  float r = 0;
  for (const GameObject* o = this; o; o = o->parent_) r += o->local_.rotation;
  return r;
}

Vec2 GameObject::lossyScale() const {
  Vec2 s{1, 1};
  for (const GameObject* o = this; o; o = o->parent_) s = {s.x * o->local_.scale.x, s.y * o->local_.scale.y};
  return s;
}

Vec2 GameObject::worldToLocal(Vec2 p) const {
  std::vector<const GameObject*> chain;
  for (const GameObject* o = this; o; o = o->parent_) chain.push_back(o);
  // Goes from the root down, undoing each pose in the reverse order of apply. With position (10,
  // 0), no rotation and scale (2, 2), the point (14, 0) becomes (2, 0); an axis with scale 0 gives
  // 0.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Pose& l = (*it)->local_;
    Vec2 q = rotated(p - l.position, -l.rotation);
    p = {l.scale.x != 0 ? q.x / l.scale.x : 0, l.scale.y != 0 ? q.y / l.scale.y : 0};
  }
  return p;
}

void GameObject::setPosition(Vec2 world) {
  setLocalPosition(parent_ ? parent_->worldToLocal(world) : world);
}

void GameObject::setRotation(float worldDeg) {
  setLocalRotation(worldDeg - (parent_ ? parent_->rotation() : 0.f));
}

uint64_t GameObject::transformVersion() const {
  uint64_t v = 0;
  for (const GameObject* o = this; o; o = o->parent_) v += o->version_;
  return v;
}

GameObject* GameObject::findChild(const std::string& name) const {
  for (GameObject* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

GameObject* GameObject::findInTree(const std::string& name) {
  if (name_ == name) return this;
  for (GameObject* c : children_)
    if (GameObject* f = c->findInTree(name)) return f;
  return nullptr;
}

void GameObject::setParent(GameObject* p) {
  if (p == parent_ || p == this) return;
  // The old ancestors give back this subtree's watchers while parent_ still leads to them; the new
  // ones take them on after the link has changed.
  for (GameObject* o = parent_; o; o = o->parent_) o->watchedInTree_ -= watchedInTree_;
  if (parent_) std::erase(parent_->children_, this);
  parent_ = p;
  if (p) p->children_.push_back(this);
  for (GameObject* o = parent_; o; o = o->parent_) o->watchedInTree_ += watchedInTree_;
  // The local pose stays the same, but the world transform may not, so watchers have to hear of
  // it.
  touchTransform();
  refreshActive(p ? p->activeInHierarchy_ : true);
}

GameObject& GameObject::createChild(std::string name) {
  return engine_.create(std::move(name), this);
}

Component& GameObject::attach(std::unique_ptr<Component> c, unsigned hooks) {
  Component& ref = *c;
  ref.object_ = this;
  ref.hooks_ = hooks;
  components_.push_back(std::move(c));
  lookups_.clear();
  // Called last, when the component already has its owner and hooks and is stored in the object.
  engine_.attached(ref);
  return ref;
}

}  // namespace pd
