#pragma once
// The platform scene router: the tournament platform's hand-off to the game's scenes.
// Place one in the boot scene; it keeps its object across scene loads. For each of its four
// events it calls the bound callbacks in binding order, then loads the event's configured
// scene, if one is set (the load happens at the end of the frame, like every scene load).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace pd {

/// What the platform tells the game about a match that begins.
struct MatchDescription {
  int64_t number = 0;  // 1 for the first match of the run
  uint64_t seed = 0;   // the seed of the match's random sequence
};

enum class PlatformEvent { MatchBegins, PlatformExits, ProgressionRoomEntered, TutorialEntered };
/// "match", "exit", "progression", "tutorial" (the script's names).
const char* platformEventName(PlatformEvent e);

class PlatformSceneRouter : public Component {
 public:
  /// Scenes loaded after each event's callbacks; an empty name loads nothing.
  std::string gameScene, startMenuScene, progressionRoomScene, tutorialScene;
  /// Keep the router's root object across scene loads (set before it is created).
  bool persistent = true;

  using MatchCallback = std::function<void(const MatchDescription&)>;
  using Callback = std::function<void()>;
  /// Bind a callback to an event. With an owner, the callback is skipped once the owner has
  /// been removed, so a router that outlives a scene never calls into a freed component.
  void onMatchWillBegin(MatchCallback fn, const Component* owner = nullptr);
  void onPlatformWillExit(Callback fn, const Component* owner = nullptr);
  void onProgressionRoomEnter(Callback fn, const Component* owner = nullptr);
  void onTutorialEnter(Callback fn, const Component* owner = nullptr);
  /// Number of callbacks bound to an event (live or not).
  size_t bindings(PlatformEvent e) const;

  /// Handles an event: the callbacks, then the scene load. The match description is passed
  /// to match-begins callbacks only.
  void raise(PlatformEvent e, const MatchDescription& match = {});
  const std::string& sceneFor(PlatformEvent e) const;

  void onCreate() override;

 private:
  struct Binding {
    MatchCallback fn;
    AliveToken owner;  // null: always called
  };
  std::vector<Binding>& list(PlatformEvent e) { return lists_[int(e)]; }
  void bind(PlatformEvent e, MatchCallback fn, const Component* owner);
  std::vector<Binding> lists_[4];
};

}  // namespace pd
