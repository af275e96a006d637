// Frames of a match board: aiming (the 35 preview dots laid out, coloured and overlap-tested
// every frame) and flights of 1 to 8 balls among the pegs of a shipped level. The pegs are
// made solid so the board stays full; balls that leave are replaced at the top.
#include <benchmark/benchmark.h>

#include <memory>

#include "audio/sfx_player.h"
#include "match/game_manager.h"
#include "match/level_file.h"
#include "physics/cannon_controller.h"
#include "physics/peg_controller.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/haptics/haptics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shapes.h"
#include "platform/tournament/tournament.h"
#include "scenes/board_pieces.h"
#include "ui/orvel_particle_manager.h"

namespace {

using pegdrop::GameManager;

// Match builds a complete board once, outside the timed loops, and each benchmark then times
// engine frames on its own Match. The constructor installs physics and the services first, then
// creates the managers, the level and the cannon, and runs frames to settle them before marking
// the game as started. Aiming holds one touch throughout, while flight refills the balls before
// each frame, so that refill is part of the measured time.
constexpr float kFrame = 1.f / 60;

struct Match {
  pd::Engine e;
  pegdrop::CannonController* cannon = nullptr;

  Match() {
    pd::installPhysics(e);
    e.provide(std::make_unique<pd::Haptics>(e.trace()));
    e.provide(std::make_unique<pd::Tournament>(e, 1));
    pd::GameObject& sound = e.create("SfxPlayer");
    auto& a = sound.add<pd::AudioSource>();
    auto& b = sound.add<pd::AudioSource>();
    auto& sfx = sound.add<pegdrop::SfxPlayer>();
    sfx.audioSources = {&a, &b};
    e.create("GameManager").add<GameManager>();
    auto& pm = e.create("OrvelParticleManager").add<pegdrop::OrvelParticleManager>();
    pm.availableParticles = pegdrop::particleTemplates();
    pm.scoreGfx = pegdrop::scoreGfxTemplate();
    pd::GameObject& ground = e.create("Ground");
    ground.setTag("Ground");
    ground.add<pd::EdgeShape>(pd::Vec2{-3, -5}, pd::Vec2{3, -5});
    // Gives vertical edges at x = -2.8 and x = 2.8 from y = -5 to 7. The ground runs from -3 to 3,
    // so it passes under both walls and leaves no gap in the corners.
    for (float side : {-1.f, 1.f})
      e.create("wall").add<pd::EdgeShape>(pd::Vec2{side * 2.8f, -5}, pd::Vec2{side * 2.8f, 7});

    pd::GameObject& level = e.create("Level");
    auto loaded = pegdrop::loadLevelFile(PEGDROP_CONTENT_DIR "/levels/01-rows.json");
    if (loaded.ok()) {
      // Each peg is taken by value, so changing its kind leaves the loaded level as it was.
      for (pegdrop::PegSpec p : loaded.level->pegs) {
        p.kind = pegdrop::PegTypes::SolidIron;
        pegdrop::addPeg(level, p);
      }
      for (const auto& b : loaded.level->bouncers) pegdrop::addBouncer(level, b);
    }
    cannon = pegdrop::buildCannon(e).get<pegdrop::CannonController>();
    e.frame({}, kFrame);
    for (auto* peg : level.getAllInChildren<pegdrop::PegController>()) peg->RunIntroAnimation(0);
    // Thirty frames of 1/60 s give the intro animations half a second of game time before anything
    // is measured.
    for (int i = 0; i < 30; ++i) e.frame({}, kFrame);
    GameManager::isGameStarted = true;
  }

  // Tops up to n and never removes: with more than n balls, missing is negative and the loop does
  // not run. Eight missing balls start 0.4 apart, from x = -1.5 to 1.3; a single replacement
  // starts at -1.5, since i restarts at 0 on each call.
  void keepBalls(int n) {
    int missing = n - int(e.findAllWithTag("Ball").size());
    for (int i = 0; i < missing; ++i) {
      pd::GameObject& ball = e.instantiate(pegdrop::ballTemplate(), {-1.5f + 0.4f * float(i % 8), 3.6f});
      ball.get<pd::RigidBody>()->setVelocity({1.5f, 0});
      cannon->UpdateBallsInScene(1);
    }
  }
};

void BM_AimingFrame(benchmark::State& state) {
  Match m;
  // The touch goes down in an untimed frame and no release is ever sent, so the empty input of the
  // timed frames leaves it held.
  m.e.frame({pd::InputEvent{pd::InputEvent::Kind::TouchDown, 0, {270, 600}, {}}}, kFrame);
  for (auto _ : state) m.e.frame({}, kFrame);
}
BENCHMARK(BM_AimingFrame);

void BM_FlightFrame(benchmark::State& state) {
  Match m;
  const int balls = int(state.range(0));
  for (auto _ : state) {
    m.keepBalls(balls);
    m.e.frame({}, kFrame);
  }
}
BENCHMARK(BM_FlightFrame)->Arg(1)->Arg(4)->Arg(8);

}  // namespace
