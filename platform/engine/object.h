#pragma once
// Objects: a name, a tag, an own active flag, a transform in a parent/child tree, and components.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace pd {

class Component;
class Engine;

/// Position, rotation about z (degrees, counter-clockwise) and scale, relative to the parent.
struct Pose {
  Vec2 position;
  float rotation = 0;
  Vec2 scale{1, 1};
  /// Maps a point of this pose's local space to the parent's space.
  Vec2 apply(Vec2 p) const { return position + rotated({p.x * scale.x, p.y * scale.y}, rotation); }
};

class GameObject {
 public:
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool compareTag(const std::string& t) const { return tag_ == t; }
  /// Unique for the run; never reused.
  uint64_t id() const { return id_; }

  bool activeSelf() const { return activeSelf_; }
  /// Active itself and all its ancestors.
  bool activeInHierarchy() const { return activeInHierarchy_; }
  /// Shows or hides the object (and so its children); components are enabled/disabled to match.
  void setActive(bool on);
  /// Requested removal, done at the end of the frame.
  bool pendingRemoval() const { return pendingRemoval_; }
  bool persistent() const { return persistent_; }
  /// Made from a template (traced on spawn and removal).
  bool isCopy() const { return isCopy_; }

  // Transform: local values.
  const Pose& local() const { return local_; }
  Vec2 localPosition() const { return local_.position; }
  float localRotation() const { return local_.rotation; }
  Vec2 localScale() const { return local_.scale; }
  void setLocalPosition(Vec2 p);
  void setLocalRotation(float deg);
  void setLocalScale(Vec2 s);
  // Transform: world values.
  Vec2 position() const;
  float rotation() const;
  /// World scale (product of the scales up the tree).
  Vec2 lossyScale() const;
  void setPosition(Vec2 world);
  void setRotation(float worldDeg);
  Vec2 localToWorld(Vec2 p) const;
  Vec2 worldToLocal(Vec2 p) const;
  /// Direction of the local +x axis in world space ("right").
  Vec2 right() const { return rotated({1, 0}, rotation()); }
  /// Direction of the local +y axis in world space ("up").
  Vec2 up() const { return rotated({0, 1}, rotation()); }
  /// Increases on every change of this object's or an ancestor's transform.
  uint64_t transformVersion() const;
  /// Counts one watcher of this object's world transform more (on) or less. While an object is
  /// watched, a change of its transform or of an ancestor's puts the object that changed on the
  /// engine's list of moved objects (Engine::takeMovedObjects), so a watcher need not poll.
  void watchTransform(bool on);
  /// Calls f(GameObject&) for every watched object of this subtree, this one included.
  template <class F>
  void forEachWatched(F&& f);

  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  GameObject* child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
  /// The first direct child named name, or null.
  GameObject* findChild(const std::string& name) const;
  /// The first object named name in this subtree (depth first), or null.
  GameObject* findInTree(const std::string& name);
  /// Moves under a new parent (null: root), keeping the local transform.
  void setParent(GameObject* p);
  /// Creates an empty child object.
  GameObject& createChild(std::string name);

  template <class T, class... Args>
  T& add(Args&&... args);
  template <class T>
  T* get() const;
  template <class T>
  std::vector<T*> getAll() const;
  /// Searches this object then its subtree (active or not).
  template <class T>
  T* getInChildren() const;
  template <class T>
  std::vector<T*> getAllInChildren() const;
  template <class T>
  T* getInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  Engine& engine() const { return engine_; }
  const AliveToken& aliveToken() const { return alive_; }

 private:
  friend class Engine;
  GameObject(Engine& e, std::string name, uint64_t id);
  Component& attach(std::unique_ptr<Component> c, unsigned hooks);
  void refreshActive(bool parentActive);
  void touchTransform();

  Engine& engine_;
  std::string name_, tag_;
  uint64_t id_;
  bool activeSelf_ = true, activeInHierarchy_ = true;
  bool pendingRemoval_ = false, removed_ = false, persistent_ = false, isCopy_ = false;
  Pose local_;
  uint64_t version_ = 0;
  uint32_t watchers_ = 0;       // of this object's transform
  uint32_t watchedInTree_ = 0;  // watchers of this object and of those below it
  bool listedMoved_ = false;    // on the engine's list of moved objects
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  // Answers of get<T>, by type; emptied when a component is attached. Declared before the
  // components so that it outlives them.
  template <class T>
  static constexpr char lookupKey = 0;
  struct Lookup {
    const void* key;
    void* found;
  };
  mutable std::vector<Lookup> lookups_;
  std::vector<std::unique_ptr<Component>> components_;
  AliveToken alive_ = std::make_shared<bool>(true);
};

}  // namespace pd

#include "platform/engine/component.h"

namespace pd {

template <class T, class... Args>
T& GameObject::add(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "components derive from pd::Component");
  auto c = std::make_unique<T>(std::forward<Args>(args)...);
  T& ref = *c;
  attach(std::move(c), hookMaskOf<T>());
  return ref;
}

template <class T>
T* GameObject::get() const {
  // Components are only ever added, so an answer holds until the next one is attached; a miss
  // is remembered too. Lookups are many per frame and each dynamic_cast compares type names.
  const void* key = &lookupKey<T>;
  for (const Lookup& l : lookups_)
    if (l.key == key) return static_cast<T*>(l.found);
  T* found = nullptr;
  for (auto& c : components_)
    if ((found = dynamic_cast<T*>(c.get()))) break;
  lookups_.push_back({key, const_cast<void*>(static_cast<const void*>(found))});
  return found;
}

template <class T>
std::vector<T*> GameObject::getAll() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::getInChildren() const {
  if (T* t = get<T>()) return t;
  for (GameObject* ch : children_)
    if (T* t = ch->getInChildren<T>()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getAllInChildren() const {
  std::vector<T*> out = getAll<T>();
  for (GameObject* ch : children_) {
    auto more = ch->getAllInChildren<T>();
    out.insert(out.end(), more.begin(), more.end());
  }
  return out;
}

template <class F>
void GameObject::forEachWatched(F&& f) {
  if (!watchedInTree_) return;
  if (watchers_) f(*this);
  for (GameObject* c : children_) c->forEachWatched(f);
}

template <class T>
T* GameObject::getInParent() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (T* t = o->get<T>()) return t;
  return nullptr;
}

}  // namespace pd
