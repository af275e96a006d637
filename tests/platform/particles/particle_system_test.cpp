#include <gtest/gtest.h>

#include "common/frames.h"
#include "platform/particles/particle_system.h"

namespace {

TEST(ParticleSystem, BurstsLiveTheirLifetimeInGameTimeWithChildren) {
  pd::Engine e;
  auto& root = e.create("Particle");
  pd::Ref<pd::GameObject> rootRef(&root);  // the burst may remove its object
  auto& ps = root.add<pd::ParticleSystem>();
  ps.playOnStart = false;
  ps.bursts = {{0, 8}, {0.3f, 4}};
  ps.lifetime = {0.5f, 0.5f};
  ps.duration = 0.4f;
  ps.stopAction = pd::StopAction::Destroy;
  auto& sparks = e.create("sparks", &root).add<pd::ParticleSystem>();
  sparks.playOnStart = false;
  sparks.bursts = {{0, 5}};
  sparks.lifetime = {2, 2};
  sparks.duration = 0.2f;

  ps.play();  // with its child
  pdtest::runFrames(e, 1);
  EXPECT_EQ(ps.particleCount(), 8);
  EXPECT_EQ(sparks.particleCount(), 5);
  pdtest::runSeconds(e, 0.35);
  EXPECT_EQ(ps.particleCount(), 12);
  // Slow motion stretches the lives: the first burst dies at 0.5 s of game time.
  e.time().setTimeScale(0.1f);
  pdtest::runSeconds(e, 1);
  EXPECT_EQ(ps.particleCount(), 12);
  e.time().setTimeScale(1);
  pdtest::runSeconds(e, 0.2);
  EXPECT_EQ(ps.particleCount(), 4);

  ps.clear();  // with its child
  EXPECT_EQ(sparks.particleCount(), 0);
  pdtest::runFrames(e, 2);
  EXPECT_TRUE(!rootRef || rootRef->pendingRemoval()) << "a cleared burst goes away";
}

// A text of particles holds its shape while the curve is 0, then flies apart.
TEST(ParticleSystem, SpeedOverLifeHoldsParticlesInPlaceThenLetsThemGo) {
  pd::Engine e;
  auto& ps = e.create("Particle").add<pd::ParticleSystem>();
  ps.playOnStart = false;
  ps.bursts = {{0, 6}};
  ps.lifetime = {1, 1};
  ps.speed = {2, 2};
  ps.gravity = {0, 0};
  ps.speedOverLife.keys = {{0, 0}, {0.6f, 0}, {1, 1}};
  ps.play();
  pdtest::runFrames(e, 1);
  std::vector<pd::Vec2> start;
  for (const pd::Particle& p : ps.particles()) start.push_back(p.position);
  pdtest::runSeconds(e, 0.55);
  ASSERT_EQ(ps.particleCount(), 6);
  for (size_t i = 0; i < start.size(); ++i) EXPECT_EQ(ps.particles()[i].position, start[i]) << i;
  pdtest::runSeconds(e, 0.35);
  for (size_t i = 0; i < start.size(); ++i)
    EXPECT_GT(distance(ps.particles()[i].position, start[i]), 0.1f) << i;
}

TEST(ParticleText, PlacesOneParticlePerTextPixelAroundTheObject) {
  pd::Engine e;
  auto& o = e.create("ScoreGfx-150");
  auto& ps = o.add<pd::ParticleSystem>();
  ps.playOnStart = false;
  ps.speed = {0, 0};
  ps.gravity = {0, 0};
  ps.space = pd::SimulationSpace::Local;
  auto& text = o.add<pd::ParticleText>();
  text.setText("+150");
  const std::vector<pd::Vec2> pts = ps.emitPoints();
  ASSERT_GT(pts.size(), 40u);
  float minX = 1e9f, maxX = -1e9f, maxY = 0;
  for (auto p : pts) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, std::fabs(p.y));
  }
  EXPECT_LT(maxY, text.height * 0.6f);
  EXPECT_GT(maxX - minX, text.height * 1.5f);  // four characters side by side
  text.setText("+1");
  EXPECT_LT(ps.emitPoints().size(), pts.size());  // fewer pixels, fewer points

  ps.play();
  pdtest::runFrames(e, 1);
  EXPECT_EQ(ps.particleCount(), int(ps.emitPoints().size()));
  o.setLocalScale({0.5f, 0.5f});  // local space: the text shrinks with its object
  o.setPosition({3, 1});
  const pd::Particle& p = ps.particles().front();
  EXPECT_NEAR(ps.worldPosition(p).x, 3 + p.position.x * 0.5f, 1e-5);
}

}  // namespace

namespace {

// A run that never draws skips the motion: what the game can see of the particles (how many
// live, when the last one dies and the stop action runs) stays frame for frame the same.
TEST(ParticleSystem, WithoutMotionParticlesLiveAndDieAsTheMovingOnesButStayPut) {
  struct Run {
    pd::Engine e;
    pd::Ref<pd::GameObject> object;
    pd::ParticleSystem* ps;
    explicit Run(bool moving) {
      pd::setParticleMotion(e, moving);
      auto& o = e.create("Particle");
      object = pd::Ref<pd::GameObject>(&o);
      ps = &o.add<pd::ParticleSystem>();
      ps->bursts = {{0, 20}, {0.2f, 10}};
      ps->rateOverTime = 30;
      ps->lifetime = {0.2f, 0.9f};
      ps->duration = 0.5f;
      ps->drag = 0.5f;
      ps->speedOverLife.keys = {{0, 0.5f}, {1, 1}};
      ps->stopAction = pd::StopAction::Destroy;
    }
    bool gone() const { return !object || object->pendingRemoval(); }
  };
  Run moving(true), still(false);
  pdtest::runFrames(moving.e, 1);
  pdtest::runFrames(still.e, 1);
  int frames = 0;
  while (!moving.gone() && frames < 200) {
    ASSERT_FALSE(still.gone()) << "frame " << frames;
    ASSERT_EQ(still.ps->particleCount(), moving.ps->particleCount()) << "frame " << frames;
    // Every particle is born on the object, at 0,0, and stays there.
    for (const pd::Particle& p : still.ps->particles()) ASSERT_EQ(p.position, pd::Vec2{}) << "frame " << frames;
    pdtest::runFrames(moving.e, 1);
    pdtest::runFrames(still.e, 1);
    ++frames;
  }
  EXPECT_TRUE(still.gone()) << "the stop action runs in the same frame";
  EXPECT_GT(frames, 30);
}

}  // namespace
