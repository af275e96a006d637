#include <gtest/gtest.h>

#include <cmath>

#include "common/board.h"
#include "platform/particles/particle_system.h"
#include "scenes/board_pieces.h"
#include "ui/fast_destroy.h"
#include "ui/orvel_particle_manager.h"
#include "ui/score_gfx_controller.h"

using namespace pegdrop;

namespace {

struct ParticlesTest : ::testing::Test {
  pd::Engine e;
  OrvelParticleManager* pm = nullptr;
  void SetUp() override {
    e.trace().captureInMemory(true);
    pm = &e.create("OrvelParticleManager").add<OrvelParticleManager>();
    pm->availableParticles = particleTemplates();
    pm->scoreGfx = scoreGfxTemplate();
  }
  int bursts() { return int(e.trace().linesOf("spawn").size()); }
  void ordinary() { pm->CreateParticle(0, {0, 0}, 0, false, nullptr, false); }
};

TEST_F(ParticlesTest, GateLetsOneOrdinaryBurstThroughPerCooldown) {
  ordinary();
  ordinary();
  EXPECT_EQ(bursts(), 1) << "requests arriving together make one burst";
  pdtest::runSeconds(e, 0.1);
  ordinary();
  EXPECT_EQ(bursts(), 2);
}

TEST_F(ParticlesTest, ForcedBurstsPassTheGateAndCloseIt) {
  ordinary();
  pm->CreateParticle(1, {0, 0}, 0, false, nullptr, true);
  pm->CreateParticle(2, {0, 0}, 0, false, nullptr, true);
  EXPECT_EQ(bursts(), 3);
  pdtest::runSeconds(e, 0.1);
  pm->CreateParticle(2, {0, 0}, 0, false, nullptr, true);
  ordinary();
  EXPECT_EQ(bursts(), 4) << "a forced burst closes the gate for ordinary ones";
}

TEST_F(ParticlesTest, UnknownParticleNumberMakesNothingAndKeepsTheGateOpen) {
  for (int id : {3, -2, 99}) pm->CreateParticle(id, {0, 0}, 0, false, nullptr, false);
  EXPECT_EQ(bursts(), 0);
  EXPECT_TRUE(pm->canCreateNow());
}

TEST_F(ParticlesTest, ScorePopupsAreSizedByTheirScore) {
  const std::pair<float, float> cases[] = {{-5, 0.2f},   {0, 0.2f},   {100, 0.24f},
                                           {1000, 0.6f}, {2000, 1.f}, {5000, 1.f}};
  for (auto [score, factor] : cases)
    EXPECT_NEAR(OrvelParticleManager::ScoreScale(score), factor, 1e-6) << score;

  pm->CreateScoreGfx(150, {1, 2}, 0, false);
  pm->CreateScoreGfx(150, {1, 2}, 0, false);  // never throttled
  pd::GameObject* popup = e.find("ScoreGfx-150");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(bursts(), 2);
  const float templateScale = e.instantiate(scoreGfxTemplate()).localScale().x;
  EXPECT_NEAR(popup->localScale().x, templateScale * (0.2f + 0.8f * 150 / 2000), 1e-5);
  EXPECT_EQ(popup->get<pd::ParticleText>()->text(), "+150");
  EXPECT_TRUE(popup->get<pd::ParticleSystem>()->isPlaying());

  pm->CreateScoreGfx(12.5f, {0, 0}, 0, true);
  EXPECT_EQ(e.find("ScoreGfx-12.5")->localScale(), (pd::Vec2{1, 1}));
  EXPECT_EQ(ScoreGfxController::ScoreText(12.5f), "+12.5");
}

TEST_F(ParticlesTest, FastDestroyRemovesAfterSixToFourteenWholeSeconds) {
  for (int i = 0; i < 40; ++i) e.create("spark").add<FastDestroy>();
  std::vector<double> gone;
  for (int frame = 0; frame < 60 * 15 && gone.size() < 40; ++frame) {
    const size_t alive = e.objects().size();
    e.frame({}, pdtest::kFrame);
    for (size_t k = e.objects().size(); k < alive; ++k) gone.push_back(e.time().time());
  }
  ASSERT_EQ(gone.size(), 40u);
  for (double t : gone) {
    EXPECT_GE(t, 6.0 - 1e-6);
    EXPECT_LT(t, 14.0 + 0.02);
    EXPECT_NEAR(t, std::round(t), 0.02) << "whole seconds";
  }
}

}  // namespace
