/*
 * Drives the game frame by frame and looks after objects, components, scenes, systems and delayed
 * calls. Work that would disturb a running pass is put off: new components wait for the end of the
 * outermost build, first starts wait in a queue, and removals and scene changes wait for the end
 * of the frame. Input enters at one point near the start of frame(), and the fixed order of phases
 * there decides what each hook can already see. Plain pointers to components sit in several lists,
 * which runRemovals clears before it frees the objects.
 */
#include "platform/engine/engine.h"

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>

#include "platform/engine/routine_scheduler.h"
#include "platform/engine/script_commands.h"

namespace pd {

Engine::Engine()
    : time_(*this),
      trace_(time_),
      prefs_(log_, trace_),
      routines_(std::make_unique<RoutineScheduler>(time_)) {
  log_.attachTrace(&trace_);
}

Engine::~Engine() {
  // Every object goes the normal way out, so components can let go of what they hold.
  for (auto& o : objects_)
    if (!o->parent()) destroyTree(*o);
  // The objects are freed while the scheduler, systems and services still exist, so a component's
  // destructor can still reach them. Services then go in the reverse of serviceOrder_.
  objects_.clear();
  routines_.reset();
  systems_.clear();
  for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_[*it].reset();
}

size_t engine_detail::newServiceSlot() {
  // Engines on several threads (the server's verifiers) may meet a type first at once.
  static std::atomic<size_t> next{0};
  // The counter is shared by the whole process, and fetch_add returns the old value: the first
  // caller gets 0, the next 1, even when both call at once.
  return next.fetch_add(1);
}

// --- objects ---------------------------------------------------------------------------------

GameObject& Engine::create(std::string name, GameObject* parent) {
  auto obj = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), nextId_++));
  GameObject& ref = *obj;
  objects_.push_back(std::move(obj));
  if (parent) {
    ref.parent_ = parent;
    parent->children_.push_back(&ref);
    // The active state is copied directly, without going through activeChanged.
    ref.activeInHierarchy_ = parent->activeInHierarchy_;
  }
  return ref;
}

// Position and rotation are set before endBuild, so onCreate already sees them. Inside another
// build, such as a scene's, onCreate waits for the outer build to end and has not run when this
// returns.
GameObject& Engine::instantiate(const Template& t, Vec2 position, float rotation, GameObject* parent) {
  beginBuild();
  GameObject& root = create(t.name, parent);
  root.isCopy_ = true;
  if (t.build) t.build(root);
  root.setPosition(position);
  root.setRotation(rotation);
  trace_.event("spawn", {{"object", root.name()}, {"tag", root.tag()}});
  endBuild();
  return root;
}

void Engine::takeMovedObjects(std::vector<GameObject*>& into) {
  into.clear();
  // The swap leaves the caller's emptied storage to moved_, so neither list has to grow afresh
  // each time. Clearing the flags lets an object be listed again at its next move.
  into.swap(moved_);
  for (GameObject* o : into) o->listedMoved_ = false;
}

// Marks the object and its whole subtree, and frees nothing. Pointers to them stay valid until
// runRemovals, and a second request for the same object returns at once.
void Engine::remove(GameObject& o) {
  if (o.pendingRemoval_) return;
  o.pendingRemoval_ = true;
  for (GameObject* c : o.children_) remove(*c);
  removalsPending_ = true;
}

void Engine::makePersistent(GameObject& o) {
  // A scene change removes whole trees from their roots, so marking a child alone would not save
  // it from a root that goes.
  GameObject* root = &o;
  while (root->parent_) root = root->parent_;
  std::vector<GameObject*> stack{root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->persistent_ = true;
    for (GameObject* c : g->children_) stack.push_back(c);
  }
}

std::vector<GameObject*> Engine::findAllWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}

// Gives the earliest created match among active objects. One marked for removal can still be found
// until runRemovals, as remove() leaves its active state alone.
GameObject* Engine::findWithTag(const std::string& tag) const {
  for (auto& o : objects_)
    if (o->activeInHierarchy_ && o->tag_ == tag) return o.get();
  return nullptr;
}

GameObject* Engine::find(const std::string& name) const {
  for (auto& o : objects_)
    if (o->activeInHierarchy_ && o->name_ == name) return o.get();
  return nullptr;
}

// --- component lifecycle -----------------------------------------------------------------------

void Engine::attached(Component& c) {
  // A component joins these lists before it is created; runList passes over it until it has been
  // enabled and started.
  if (c.hooks_ & kHookUpdate) updaters_.push_back(&c);
  if (c.hooks_ & kHookStepUpdate) steppers_.push_back(&c);
  if (c.hooks_ & kHookLateUpdate) laters_.push_back(&c);
  if (building_ > 0)
    pendingCreate_.push_back(&c);
  else
    createComponent(c);
}

void Engine::endBuild() {
  // Builds nest: a scene builder that instantiates a template takes the count to 2, the inner end
  // brings it to 1 and returns, and the outer end creates the components of both.
  if (--building_ > 0) return;
  // Components are created once the whole tree exists, in the order they were added.
  std::vector<Component*> batch;
  // With the list emptied first, an onCreate that instantiates something runs a full build of its
  // own without disturbing this loop.
  batch.swap(pendingCreate_);
  for (Component* c : batch) createComponent(*c);
}

void Engine::createComponent(Component& c) {
  if (c.created_) return;
  c.created_ = true;
  c.onCreate();
  // onCreate may itself have switched the component off and on again, which already ran onEnable;
  // enabledCalled_ prevents a second call.
  if (c.isActiveAndEnabled() && !c.enabledCalled_) enableComponent(c);
}

void Engine::enableComponent(Component& c) {
  c.enabledCalled_ = true;
  c.onEnable();
  // A component switched off and on before its first start is queued twice; runStarts skips the
  // second entry.
  if (!c.started_) startQueue_.push_back(&c);
}

// enabledCalled_ pairs each onDisable with an earlier onEnable. Waiting delayed calls are left in
// place: one due in 2 seconds still runs if the component is active again by then.
void Engine::disableComponent(Component& c) {
  if (!c.enabledCalled_) return;
  c.enabledCalled_ = false;
  routines_->stopOwner(&c);
  c.onDisable();
}

void Engine::activeChanged(GameObject& o, bool active) {
  std::vector<Component*> components;  // a hook may add components to the object
  for (auto& u : o.components_) components.push_back(u.get());
  for (Component* c : components) {
    // Components not yet created are left to createComponent, which checks the active state
    // itself.
    if (!c->created_ || !c->enabled_) continue;
    if (active && !c->enabledCalled_)
      enableComponent(*c);
    else if (!active)
      disableComponent(*c);
  }
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onActiveChanged(o, active);
}

// --- delayed calls ---------------------------------------------------------------------------

void Engine::scheduleInvoke(Component& c, const std::string& name, float delay, float rate) {
  // Refused at the call, where the mistake is, rather than when it falls due.
  if (!c.hasMethod(name)) {
    log_.error(fmt::format("delayed call of {} on {}: no such method", name, c.gameObject().name()));
    return;
  }
  // A negative delay counts as 0. The due time is absolute game time, so a time scale of 0 holds
  // the call back.
  invocations_.push_back(
      {&c, c.aliveToken(), name, time_.time() + std::max(0.f, delay), rate, nextInvokeSeq_++});
}

void Engine::cancelInvokes(Component& c, const std::string* name) {
  std::erase_if(invocations_,
                [&](const Invocation& i) { return i.owner == &c && (!name || i.name == *name); });
}

bool Engine::isInvoking(const Component& c, const std::string& name) const {
  return std::any_of(invocations_.begin(), invocations_.end(),
                     [&](const Invocation& i) { return i.owner == &c && i.name == name; });
}

void Engine::runInvocations() {
  // The small slack lets a call run in the frame it was meant for when rounding puts its due time
  // just above the clock.
  double now = time_.time() + 1e-9;
  // Due calls are taken out before any runs, so methods may schedule more without upsetting the
  // loop. A call scheduled here with delay 0 waits for the next frame.
  std::vector<Invocation> due;
  for (auto it = invocations_.begin(); it != invocations_.end();) {
    if (it->due <= now) {
      due.push_back(std::move(*it));
      it = invocations_.erase(it);
    } else {
      ++it;
    }
  }
  // Calls due at the same moment run in the order they were scheduled, which keeps replays
  // identical.
  std::sort(due.begin(), due.end(), [](const Invocation& a, const Invocation& b) {
    return a.due != b.due ? a.due < b.due : a.seq < b.seq;
  });
  for (auto& i : due) {
    if (!*i.alive) continue;                       // removed: dropped
    if (!i.owner->isActiveAndEnabled()) continue;  // inactive: dropped
    if (!i.owner->call(i.name))
      log_.error(
          fmt::format("delayed call of {} on {}: no such method", i.name, i.owner->gameObject().name()));
    // The next time counts from the due time, not from now, so lateness does not add up: due at
    // 1.0 with rate 0.5 and run at 1.02, it is next due at 1.5. It runs at most once a frame, and
    // the minimum of 1e-4 keeps the due time moving at rate 0.
    if (i.rate >= 0 && *i.alive)
      invocations_.push_back(
          {i.owner, i.alive, i.name, i.due + std::max(i.rate, 1e-4f), i.rate, nextInvokeSeq_++});
  }
}

// --- scenes ----------------------------------------------------------------------------------

void Engine::registerScene(const std::string& name, SceneBuilder build) {
  scenes_[name] = std::move(build);
}

std::vector<std::string> Engine::sceneNames() const {
  std::vector<std::string> names;
  for (const auto& [name, build] : scenes_) names.push_back(name);
  return names;
}

// The change waits for the end of the frame, and the last valid request made before then wins. An
// unknown name leaves an earlier request standing.
void Engine::loadScene(const std::string& name) {
  if (!hasScene(name)) {
    log_.error(fmt::format("Scene '{}' couldn't be loaded: it is not a registered scene", name));
    return;
  }
  pendingScene_ = name;
}

// Frees the old scene's objects before it returns, so call it between frames and not from a
// component's hook, whose own component could be freed under it.
void Engine::loadSceneNow(const std::string& name) {
  if (!hasScene(name)) {
    log_.error(fmt::format("Scene '{}' couldn't be loaded: it is not a registered scene", name));
    return;
  }
  pendingScene_ = name;
  applySceneLoad();
}

void Engine::applySceneLoad() {
  if (pendingScene_.empty()) return;
  std::string name = std::move(pendingScene_);
  // Cleared before any hook or builder runs, so a scene they ask for stays pending for the next
  // load.
  pendingScene_.clear();
  // Input queued for the old scene is dropped, except releases: without them a press already made
  // would stay held in the new scene.
  std::erase_if(queuedInput_, [](const InputEvent& e) {
    using K = InputEvent::Kind;
    return e.kind != K::TouchUp && e.kind != K::TouchCancel && e.kind != K::MouseUp;
  });
  // Everything that is not persistent goes, then the new scene is built.
  for (auto& o : objects_)
    if (!o->persistent_ && !o->parent_) remove(*o);
  runRemovals();
  buildScene(name);
}

// The caller must have checked the name, since at() throws on an unknown one. The whole scene is
// one build, so an onCreate can look up any object the builder made.
void Engine::buildScene(const std::string& name) {
  sceneName_ = name;
  ++sceneLoads_;
  trace_.event("scene", {{"name", name}});
  beginBuild();
  scenes_.at(name)(*this);
  endBuild();
}

// --- systems ---------------------------------------------------------------------------------

void Engine::addSystem(System* s) {
  // A system added twice would otherwise be visited twice in each phase.
  if (std::find(systems_.begin(), systems_.end(), s) == systems_.end()) systems_.push_back(s);
}

void Engine::removeSystem(System* s) {
  std::erase(systems_, s);
}

// Systems added during a phase join at the next one; the copy reuses its storage.
const std::vector<System*>& Engine::systemsSnapshot() {
  // All phases share this one copy and each call overwrites it, so a loop over it must not start
  // another.
  snapshot_.assign(systems_.begin(), systems_.end());
  return snapshot_;
}

// --- removals --------------------------------------------------------------------------------

void Engine::destroyTree(GameObject& o) {
  // Children go first, like the exit of a tree.
  for (GameObject* c : std::vector<GameObject*>(o.children_)) destroyTree(*c);
  for (auto& c : o.components_) {
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->onDisable();
    }
    // Done after onDisable, so routines and calls which that hook started go as well.
    routines_->killOwner(c.get());
    cancelInvokes(*c, nullptr);
    if (c->created_) c->onDestroy();
  }
  // Systems hear of the removal after the component hooks, while the object still exists. The
  // index keeps the loop valid if a callback adds a system.
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onRemoved(o);
  if (o.isCopy_) trace_.event("destroy", {{"object", o.name_}, {"tag", o.tag_}});
}

void Engine::runRemovals() {
  if (!removalsPending_) return;
  // Removals requested by onDestroy are handled in the same pass.
  while (removalsPending_) {
    // Lowered before the hooks run, so a remove() made in onDestroy raises it again and brings
    // another round.
    removalsPending_ = false;
    std::vector<GameObject*> roots;
    // Takes the topmost marked objects, as destroyTree reaches their children; removed_ keeps
    // later rounds from destroying them again.
    for (auto& o : objects_)
      if (o->pendingRemoval_ && !(o->parent_ && o->parent_->pendingRemoval_) && !o->removed_)
        roots.push_back(o.get());
    for (GameObject* r : roots) {
      r->removed_ = true;
      destroyTree(*r);
    }
  }
  // Free them: detach from the tree and the engine's lists.
  std::vector<Component*> dead;
  for (auto& o : objects_)
    if (o->pendingRemoval_)
      for (auto& c : o->components_) dead.push_back(c.get());
  if (!dead.empty()) {
    std::sort(dead.begin(), dead.end());
    auto gone = [&](Component* c) { return std::binary_search(dead.begin(), dead.end(), c); };
    std::erase_if(updaters_, gone);
    std::erase_if(steppers_, gone);
    std::erase_if(laters_, gone);
    std::erase_if(startQueue_, gone);
    std::erase_if(pendingCreate_, gone);
  }
  // Where the parent survives, every ancestor's watchedInTree_ falls by the removed object's
  // count: 5 becomes 2 if that was 3.
  for (auto& o : objects_)
    if (o->pendingRemoval_ && o->parent_ && !o->parent_->pendingRemoval_) {
      std::erase(o->parent_->children_, o.get());
      for (GameObject* p = o->parent_; p; p = p->parent_) p->watchedInTree_ -= o->watchedInTree_;
    }
  // Comes last, because the steps above still read these objects and the lists held pointers into
  // them.
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->pendingRemoval_; });
}

// --- the frame -------------------------------------------------------------------------------

void Engine::phase(FramePhase p) {
  if (phaseObserver) phaseObserver(p);
}

// The one point where outside events reach the game: the host's (window or script) first,
// then what the game queued (a bot), then what the systems let in (an inbox). The journal
// sees them all before any of them is applied.
void Engine::takeInput(const std::vector<InputEvent>& events, float realDt) {
  journal_.assign(events.begin(), events.end());
  journal_.insert(journal_.end(), std::make_move_iterator(queuedInput_.begin()),
                  std::make_move_iterator(queuedInput_.end()));
  queuedInput_.clear();
  for (System* s : systemsSnapshot()) s->pollInput(journal_);
  // realDt is already clamped here, so the journal holds the step the frame really used.
  if (journalObserver) journalObserver({time_.frameCount(), realDt, journal_});

  // Releases that follow from last frame's commands come first; they are not journaled,
  // since replaying the command makes them again.
  frameInput_.swap(releases_);
  releases_.clear();
  // Commands are carried out in journal order, so the pointer events a click makes keep their
  // place among the others.
  for (const InputEvent& e : journal_) {
    if (e.kind == InputEvent::Kind::Command)
      runCommand(e, frameInput_);
    else
      frameInput_.push_back(e);
  }
  input_.beginFrame(frameInput_);
  frameInput_.clear();
}

void Engine::runCommand(const InputEvent& e, std::vector<InputEvent>& pointerEvents) {
  using K = InputEvent::Kind;
  if (e.key == command::kClick) {
    // Pressed at the button's centre now, released in the next frame.
    // A replayed journal is outside input too: an index that is not a small whole number is refused.
    int k = 0;
    if (e.args.size() > 1) {
      const std::string& t = e.args[1];
      auto r = std::from_chars(t.data(), t.data() + t.size(), k);
      // The whole text must be the number: "2x" stops at the x and is refused, as are empty text
      // and values too large for an int. Without an index, k stays 0.
      if (r.ec != std::errc() || r.ptr != t.data() + t.size() || k < 0) {
        log_.warning(fmt::format("click: index '{}' is not a whole number of 0 or more", t));
        return;
      }
    }
    const std::string handler = e.args.empty() ? std::string() : e.args[0];
    if (!automation_.locateButton) {
      log_.warning("click: not available yet");
    } else if (auto at = automation_.locateButton(handler, k)) {
      pointerEvents.push_back(InputEvent::at(K::MouseMove, *at));
      pointerEvents.push_back(InputEvent::at(K::MouseDown, *at));
      releases_.push_back(InputEvent::at(K::MouseUp, *at));
    } else {
      log_.warning(fmt::format("click: no active button {} bound to {}", k, handler));
    }
    return;
  }
  const Automation::Handler* h = automation_.find(e.key);
  if (!h) {
    log_.warning(fmt::format("{}: not available yet", e.key));
    return;
  }
  if (std::string err = (*h)(e.args); !err.empty()) log_.warning(fmt::format("{}: {}", e.key, err));
}

void Engine::runStarts() {
  // Components enabled while starting wait in the queue for the next pass.
  std::vector<Component*> batch;
  batch.swap(startQueue_);
  for (Component* c : batch) {
    if (c->started_) continue;
    if (!c->isActiveAndEnabled()) continue;  // queued again when it is enabled
    // Set before the hook, so switching the component off and on inside onStart does not queue it
    // again.
    c->started_ = true;
    c->onStart();
  }
}

void Engine::runList(std::vector<Component*>& list, void (Component::*hook)()) {
  // The second test in the loop covers a list that shrinks during the pass. Entries are read by
  // index because an addition may move the storage.
  const size_t n = list.size();  // additions wait for the next pass
  for (size_t i = 0; i < n && i < list.size(); ++i) {
    Component* c = list[i];
    if (c->started_ && c->enabledCalled_) (c->*hook)();
  }
}

void Engine::runPhysicsSteps() {
  time_.stepAccumulator_ += time_.deltaTime_;
  int steps = 0;
  const double step = time_.physicsStep_;
  // With a step of 0.02 and a frame of 0.05 seconds, two steps run and about 0.01 is carried over
  // to the next frame.
  while (time_.stepAccumulator_ >= step - 1e-9) {
    if (steps == Time::kMaxStepsPerFrame) {
      time_.stepAccumulator_ = 0;  // a long stall: drop the rest instead of catching up
      break;
    }
    time_.stepAccumulator_ -= step;
    ++steps;
    time_.inStep_ = true;
    runList(steppers_, &Component::stepUpdate);
    for (System* s : systemsSnapshot()) s->physicsStep(time_.physicsStep_);
    time_.inStep_ = false;
  }
}

void Engine::frame(const std::vector<InputEvent>& events, float realDt) {
  realDt = std::clamp(realDt, 0.f, Time::kMaxFrameDelta);
  ++time_.frameCount_;
  time_.realDeltaTime_ = realDt;
  time_.realtime_ += realDt;
  // At a time scale of 0 game time stands still, so no physics time builds up, yet update and
  // lateUpdate still run each frame.
  time_.deltaTime_ = realDt * time_.timeScale_;
  time_.time_ += time_.deltaTime_;

  phase(FramePhase::Input);
  takeInput(events, realDt);
  for (System* s : systemsSnapshot()) s->beginFrame();

  phase(FramePhase::Starts);
  runStarts();

  phase(FramePhase::PhysicsSteps);
  runPhysicsSteps();

  phase(FramePhase::StartsAfterSteps);
  // Components enabled by the first starts or by a physics step get onStart here, ahead of this
  // frame's updates.
  runStarts();

  phase(FramePhase::Updates);
  runList(updaters_, &Component::update);

  phase(FramePhase::DelayedCalls);
  runInvocations();
  routines_->resumeDue(false);

  phase(FramePhase::AfterUpdate);
  for (System* s : systemsSnapshot()) s->afterUpdate();

  phase(FramePhase::LateUpdates);
  runList(laters_, &Component::lateUpdate);

  phase(FramePhase::Drawing);
  for (System* s : systemsSnapshot()) s->draw();

  phase(FramePhase::EndOfFrame);
  routines_->resumeDue(true);
  for (System* s : systemsSnapshot()) s->endFrame();

  phase(FramePhase::Removals);
  // Runs after the last hooks of the frame, so objects removed earlier in it stayed valid through
  // every phase before this.
  runRemovals();

  phase(FramePhase::SceneLoad);
  applySceneLoad();

  phase(FramePhase::Preferences);
  // The trace first: whatever a killed run stored is then always in its trace.
  trace_.flush();
  prefs_.flush();
}

}  // namespace pd
