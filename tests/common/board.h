#pragma once
// A small match board for tests of the shooting pieces: physics, the match state, a sound
// player with silent clips, the particle manager, haptics and the platform's random values,
// with the trace kept in memory. Objects are made directly; frames are stepped by the test.
#include <memory>
#include <string>
#include <vector>

#include "audio/settings_panel_controller.h"
#include "audio/sfx_player.h"
#include "common/frames.h"
#include "common/trace_events.h"
#include "match/feedback_controller.h"
#include "match/game_manager.h"
#include "physics/cannon_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/haptics/haptics.h"
#include "platform/physics/physics_world.h"
#include "platform/tournament/tournament.h"
#include "ui/orvel_particle_manager.h"

namespace pdtest {

struct Board {
  pd::Engine e;
  pd::Tournament* platform = nullptr;
  pegdrop::GameManager* gm = nullptr;
  pegdrop::OrvelParticleManager* particles = nullptr;

  explicit Board(uint64_t seed = 7) {
    e.trace().captureInMemory(true);
    pd::installPhysics(e);
    e.provide(std::make_unique<pd::Haptics>(e.trace()));
    platform = &e.provide(std::make_unique<pd::Tournament>(e, seed));
    pegdrop::SettingsPanelController::isHapticFeedbackEnabled = 1;

    pd::GameObject& sound = e.create("SfxPlayer");
    auto& a = sound.add<pd::AudioSource>();
    auto& b = sound.add<pd::AudioSource>();
    auto& sfx = sound.add<pegdrop::SfxPlayer>();
    sfx.audioSources = {&a, &b};
    for (int i = 0; i < 80; ++i) sfx.availableSfx.push_back(pd::makeClip("silence", {0.f}));

    gm = &e.create("GameManager").add<pegdrop::GameManager>();
    gm->feedback = &gm->gameObject().add<pegdrop::FeedbackController>();
    particles = &e.create("OrvelParticleManager").add<pegdrop::OrvelParticleManager>();
  }

  /// Runs the first frame and opens play without the countdown.
  void startPlay() {
    runFrames(e, 1);
    pegdrop::GameManager::isGameStarted = true;
  }

  /// Ids of the sound effects started so far, in order.
  std::vector<int> sounds() {
    std::vector<int> ids;
    for (const TraceEvent& s : parseTrace(e.trace().linesOf("sfx"))) ids.push_back(s["id"].get<int>());
    return ids;
  }
  /// Events of this kind so far that hold every one of fields (all of them, for none).
  int count(const std::string& event, const nlohmann::json& fields = nlohmann::json::object()) {
    return countWhere(e.trace().linesOf(event), fields);
  }
  int pulses(const std::string& strength) { return count("haptic", {{"strength", strength}}); }
};

}  // namespace pdtest
