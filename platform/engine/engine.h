#pragma once
// The engine: objects and their components, scenes, time, timed sequences, delayed calls,
// the preferences store, the log, the trace, input and the frame loop. One per run; every
// game component reaches it through Component::engine().
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/automation.h"
#include "platform/engine/component.h"
#include "platform/engine/frame_order.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/prefs.h"
#include "platform/engine/random.h"
#include "platform/engine/system.h"
#include "platform/engine/time.h"
#include "platform/engine/trace.h"

namespace pd {

class RoutineScheduler;

/// Whatever builds an object tree: copies are made by running build on a fresh root.
struct Template {
  std::string name;
  std::function<void(GameObject& root)> build;
  explicit operator bool() const { return bool(build); }
};

using SceneBuilder = std::function<void(Engine&)>;

/// One entry of the input journal: a frame, its real time step and every outside event that
/// reached the game in it, in the order they were applied. Feeding the same entries to
/// Engine::frame again gives the same run.
struct JournalFrame {
  int64_t frame;  // Time::frameCount() of the frame
  float step;     // real seconds, as Engine::frame took it
  const std::vector<InputEvent>& events;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Time& time() { return time_; }
  Log& log() { return log_; }
  const Log& log() const { return log_; }
  Trace& trace() { return trace_; }
  const Trace& trace() const { return trace_; }
  Input& input() { return input_; }
  Prefs& prefs() { return prefs_; }
  Random& random() { return random_; }
  Automation& automation() { return automation_; }

  // --- objects -----------------------------------------------------------------------------
  /// A new empty object (a root, or a child of parent).
  GameObject& create(std::string name, GameObject* parent = nullptr);
  /// A copy of a template at a world position and rotation, optionally under a parent.
  /// Its components are created once the whole tree is built.
  GameObject& instantiate(const Template& t, Vec2 position = {}, float rotation = 0,
                          GameObject* parent = nullptr);
  /// Requests removal of the object and its children at the end of the frame.
  void remove(GameObject& o);
  /// Keeps a root object alive across scene loads.
  void makePersistent(GameObject& o);
  /// Active objects with this tag, in creation order.
  std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
  /// The first active object with this tag in creation order, or null.
  GameObject* findWithTag(const std::string& tag) const;
  /// The first active object with this name, or null.
  GameObject* find(const std::string& name) const;
  /// The first component of type T on an active object, or null.
  template <class T>
  T* findComponent() const;
  template <class T>
  std::vector<T*> findAllComponents() const;
  /// Every object in creation order, active or not.
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  // --- scenes ------------------------------------------------------------------------------
  void registerScene(const std::string& name, SceneBuilder build);
  bool hasScene(const std::string& name) const { return scenes_.count(name) != 0; }
  /// Every registered scene, in name order.
  std::vector<std::string> sceneNames() const;
  /// Loads the scene at the end of this frame; an unknown name logs an error and changes nothing.
  void loadScene(const std::string& name);
  /// Loads the scene at once; for start-up, outside the frame.
  void loadSceneNow(const std::string& name);
  const std::string& sceneName() const { return sceneName_; }
  /// Scenes built so far: changes with every load, also of the same scene again.
  uint64_t sceneLoads() const { return sceneLoads_; }
  /// A scene load was asked for this frame: the scene shown is in its last frame.
  bool sceneLoadPending() const { return !pendingScene_.empty(); }

  // --- systems and services ----------------------------------------------------------------
  /// A system takes part in the frame at its phases; it is not owned.
  void addSystem(System* s);
  void removeSystem(System* s);
  /// Owns a service, found again by its type.
  template <class T>
  T& provide(std::unique_ptr<T> s);
  template <class T>
  T* service() const;

  // --- the frame ---------------------------------------------------------------------------
  /// Runs one frame of realDt seconds of real time (at most Time::kMaxFrameDelta) with these
  /// input events.
  void frame(const std::vector<InputEvent>& events, float realDt);
  /// Called at the start of each phase (tests record the order with it).
  std::function<void(FramePhase)> phaseObserver;
  /// Sees every frame's journal entry, before any of its events is applied.
  std::function<void(const JournalFrame&)> journalObserver;
  /// Input from inside the game (a bot player): applied with the next frame's events, through
  /// the same choke point as window and script input. Input queued for a scene that a load
  /// replaces is dropped, all but its releases (nothing stays held): a press never lands on
  /// the next scene.
  void queueInput(InputEvent e) { queuedInput_.push_back(std::move(e)); }
  void requestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

  /// Hands over the objects whose transform changed since the last call, while they or an
  /// object below them were watched (GameObject::watchTransform), each once, in order of the
  /// first change; into is cleared first and keeps the engine's storage for the next round.
  void takeMovedObjects(std::vector<GameObject*>& into);

  // --- used by components ------------------------------------------------------------------
  RoutineScheduler& routines() { return *routines_; }
  void scheduleInvoke(Component& c, const std::string& name, float delay, float rate);
  void cancelInvokes(Component& c, const std::string* name);
  bool isInvoking(const Component& c, const std::string& name) const;

 private:
  friend class GameObject;
  friend class Component;
  struct Invocation {
    Component* owner;
    AliveToken alive;
    std::string name;
    double due;
    float rate;  // < 0: once
    uint64_t seq;
  };

  void phase(FramePhase p);
  void takeInput(const std::vector<InputEvent>& events, float realDt);
  void runCommand(const InputEvent& e, std::vector<InputEvent>& pointerEvents);
  void attached(Component& c);
  void createComponent(Component& c);
  void enableComponent(Component& c);
  void disableComponent(Component& c);
  void activeChanged(GameObject& o, bool active);
  void runStarts();
  void runPhysicsSteps();
  void runList(std::vector<Component*>& list, void (Component::*hook)());
  void runInvocations();
  const std::vector<System*>& systemsSnapshot();
  void runRemovals();
  void destroyTree(GameObject& o);
  void freeObject(GameObject* o);
  void applySceneLoad();
  void buildScene(const std::string& name);
  void beginBuild() { ++building_; }
  void endBuild();

  Time time_;
  Log log_;
  Trace trace_;
  Input input_;
  Prefs prefs_;
  Random random_;
  Automation automation_;
  std::unique_ptr<RoutineScheduler> routines_;

  std::vector<GameObject*> moved_;  // declared before objects_: an object leaves it when freed
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> updaters_, steppers_, laters_, startQueue_, pendingCreate_;
  std::vector<Invocation> invocations_;
  std::vector<InputEvent> queuedInput_, journal_, frameInput_;
  std::vector<InputEvent> releases_;  // of buttons clicked by a command, for the next frame
  std::vector<System*> systems_, snapshot_;
  std::vector<std::shared_ptr<void>> services_;  // by serviceSlot<T>()
  std::vector<size_t> serviceOrder_;
  std::map<std::string, SceneBuilder> scenes_;
  std::string sceneName_, pendingScene_;
  uint64_t nextId_ = 1, nextInvokeSeq_ = 0, sceneLoads_ = 0;
  int building_ = 0;
  bool removalsPending_ = false, quit_ = false, listsDirty_ = false;
};

template <class T>
T* Engine::findComponent() const {
  for (auto& o : objects_)
    if (o->activeInHierarchy())
      if (T* t = o->get<T>()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Engine::findAllComponents() const {
  std::vector<T*> out;
  for (auto& o : objects_)
    if (o->activeInHierarchy())
      for (T* t : o->getAll<T>()) out.push_back(t);
  return out;
}

namespace engine_detail {
/// A number of its own for every service type, counted up from 0 as types are first asked for.
size_t newServiceSlot();
}  // namespace engine_detail

/// A service is looked up many times a frame: by an index, not by comparing type names.
template <class T>
size_t serviceSlot() {
  static const size_t slot = engine_detail::newServiceSlot();
  return slot;
}

template <class T>
T& Engine::provide(std::unique_ptr<T> s) {
  T& ref = *s;
  const size_t slot = serviceSlot<T>();
  if (slot >= services_.size()) services_.resize(slot + 1);
  if (!services_[slot]) serviceOrder_.push_back(slot);
  services_[slot] = std::shared_ptr<void>(std::move(s));
  return ref;
}

template <class T>
T* Engine::service() const {
  const size_t slot = serviceSlot<T>();
  return slot < services_.size() ? static_cast<T*>(services_[slot].get()) : nullptr;
}

}  // namespace pd
