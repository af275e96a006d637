/*
 * Maps platform events to callbacks and scenes. The public binders feed bind(), which stores each
 * callback with its owner's alive token; raise() then runs the event's list and asks the engine
 * for the scene that sceneFor() names. The lists are indexed by the enum's value, so a new
 * PlatformEvent needs a larger lists_ array as well as a case in both switches.
 */
#include "platform/tournament/scene_router.h"

#include "platform/engine/engine.h"

namespace pd {

const char* platformEventName(PlatformEvent e) {
  switch (e) {
    case PlatformEvent::MatchBegins:
      return "match";
    case PlatformEvent::PlatformExits:
      return "exit";
    case PlatformEvent::ProgressionRoomEntered:
      return "progression";
    case PlatformEvent::TutorialEntered:
      return "tutorial";
  }
  return "?";
}

void PlatformSceneRouter::onCreate() {
  if (!persistent) return;
  // Climbs to the topmost ancestor, since it is the root that is made persistent, not the router's
  // own object.
  GameObject* root = &gameObject();
  while (root->parent()) root = root->parent();
  engine().makePersistent(*root);
}

void PlatformSceneRouter::bind(PlatformEvent e, MatchCallback fn, const Component* owner) {
  list(e).push_back({std::move(fn), owner ? owner->aliveToken() : nullptr});
}

void PlatformSceneRouter::onMatchWillBegin(MatchCallback fn, const Component* owner) {
  bind(PlatformEvent::MatchBegins, std::move(fn), owner);
}

void PlatformSceneRouter::onPlatformWillExit(Callback fn, const Component* owner) {
  // Wrapped to fit the one stored callback type; the description is dropped.
  bind(
      PlatformEvent::PlatformExits, [fn = std::move(fn)](const MatchDescription&) { fn(); }, owner);
}

void PlatformSceneRouter::onProgressionRoomEnter(Callback fn, const Component* owner) {
  bind(
      PlatformEvent::ProgressionRoomEntered, [fn = std::move(fn)](const MatchDescription&) { fn(); }, owner);
}

void PlatformSceneRouter::onTutorialEnter(Callback fn, const Component* owner) {
  bind(
      PlatformEvent::TutorialEntered, [fn = std::move(fn)](const MatchDescription&) { fn(); }, owner);
}

size_t PlatformSceneRouter::bindings(PlatformEvent e) const {
  return lists_[int(e)].size();
}

const std::string& PlatformSceneRouter::sceneFor(PlatformEvent e) const {
  switch (e) {
    case PlatformEvent::MatchBegins:
      return gameScene;
    case PlatformEvent::PlatformExits:
      return startMenuScene;
    case PlatformEvent::ProgressionRoomEntered:
      return progressionRoomScene;
    case PlatformEvent::TutorialEntered:
      return tutorialScene;
  }
  return gameScene;
}

void PlatformSceneRouter::raise(PlatformEvent e, const MatchDescription& match) {
  // A callback may bind more; those take part from the next event.
  std::vector<Binding> snapshot = list(e);
  // The owner's token is read just before each call, so an owner removed by an earlier callback of
  // this same event is skipped too.
  for (const Binding& b : snapshot)
    if (!b.owner || *b.owner) b.fn(match);
  const std::string& scene = sceneFor(e);
  if (!scene.empty()) engine().loadScene(scene);
}

}  // namespace pd
