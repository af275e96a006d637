#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "common/board.h"
#include "match/level_file.h"
#include "platform/particles/particle_system.h"
#include "platform/render/camera.h"
#include "scenes/board_pieces.h"
#include "ui/fast_destroy.h"
#include "ui/orvel_particle_manager.h"
#include "ui/score_gfx_controller.h"
#include "ui/score_popup_motion.h"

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
  void expectApart(const std::vector<float>& scores, const std::string& when);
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

// The smallest pop-up reads on a phone (96 pixels a world unit) and its digits keep their shape
// for most of its life before they scatter.
TEST_F(ParticlesTest, TheSmallestPopupIsReadableAndHoldsTogetherBeforeItScatters) {
  pm->CreateScoreGfx(10, {0, 0}, 0, false);
  pd::GameObject& popup = *e.find("ScoreGfx-10");
  pdtest::runFrames(e, 1);
  const float digitsTall = 2 * popup.get<ScorePopupMotion>()->halfSize().y * 96;
  EXPECT_GE(digitsTall, 21.f) << "pixels";

  const pd::ParticleSystem& ps = *popup.get<pd::ParticleSystem>();
  ASSERT_GT(ps.particleCount(), 50);
  float shortest = INFINITY;
  for (const pd::Particle& p : ps.particles()) shortest = std::min(shortest, p.lifetime);
  auto shape = [&] {
    std::vector<pd::Vec2> s;
    for (const pd::Particle& p : ps.particles()) s.push_back(p.position - ps.particles()[0].position);
    return s;
  };
  const std::vector<pd::Vec2> first = shape();
  pdtest::runSeconds(e, 0.65 * shortest);
  const std::vector<pd::Vec2> held = shape();
  for (size_t i = 0; i < first.size(); ++i) EXPECT_LT(distance(held[i], first[i]), 1e-4f) << i;
  pdtest::runSeconds(e, 0.3 * shortest);
  const std::vector<pd::Vec2> late = shape();
  float spread = 0;
  for (size_t i = 0; i < first.size(); ++i) spread = std::max(spread, distance(late[i], first[i]));
  EXPECT_GT(spread, 0.05f) << "scattered at the end";
}

// No two of these pop-ups cover each other.
void ParticlesTest::expectApart(const std::vector<float>& scores, const std::string& when) {
  for (size_t i = 0; i < scores.size(); ++i)
    for (size_t j = 0; j < i; ++j) {
      pd::GameObject* a = e.find(fmt::format("ScoreGfx-{}", scores[i]));
      pd::GameObject* b = e.find(fmt::format("ScoreGfx-{}", scores[j]));
      ASSERT_TRUE(a && b);
      const pd::Vec2 d = a->position() - b->position();
      const pd::Vec2 reach = a->get<ScorePopupMotion>()->halfSize() + b->get<ScorePopupMotion>()->halfSize();
      EXPECT_TRUE(std::fabs(d.x) >= reach.x || std::fabs(d.y) >= reach.y)
          << scores[i] << " over " << scores[j] << " " << when;
    }
}

// A lone pop-up rises straight up; neighbours keep apart.
TEST_F(ParticlesTest, NeighbouringPopupsKeepApart) {
  pm->CreateScoreGfx(40, {1.5f, 0}, 0, false);
  pdtest::runSeconds(e, 1);
  pd::GameObject& lone = *e.find("ScoreGfx-40");
  EXPECT_NEAR(lone.position().x, 1.5f, 1e-5);
  EXPECT_NEAR(lone.position().y, lone.get<ScorePopupMotion>()->rise, 1e-4);

  // Born together (a blast): apart once they come to rest.
  const std::vector<float> together = {130, 145, 160, 175};
  for (size_t i = 0; i < together.size(); ++i)
    pm->CreateScoreGfx(together[i], {0.5f * float(i), 0}, 0, false);
  pdtest::runSeconds(e, 1);
  expectApart(together, "at rest");

  // Born 0.1 s apart along a row, as a ball runs over it: apart at rest.
  const std::vector<float> chain = {210, 230, 250, 270};
  for (size_t i = 0; i < chain.size(); ++i) {
    pm->CreateScoreGfx(chain[i], {-2 + 0.5f * float(i), -2}, 0, false);
    pdtest::runSeconds(e, 0.1);
  }
  pdtest::runSeconds(e, 1);
  expectApart(chain, "at rest");

  // Under the interface, a pop-up rests with its top below it.
  pm->CreateScoreGfx(300, {-2, kHudBottomY - 0.25f}, 0, false);
  pdtest::runSeconds(e, 1);
  pd::GameObject& top = *e.find("ScoreGfx-300");
  EXPECT_LE(top.position().y + top.get<ScorePopupMotion>()->halfSize().y, kHudBottomY + 1e-4f);
}

// Pop-ups of one spot, one after another (balls landing in a prize basket): a later one keeps
// clear of those still up even once they rest; and none rests past the walls.
TEST_F(ParticlesTest, PopupsOfOneSpotKeepClearOfRestingOnesAndOfTheWalls) {
  const std::vector<float> basket = {100, 250, 500};
  for (float score : basket) {
    pm->CreateScoreGfx(score, {0, -4.4f}, 0, false);
    pdtest::runSeconds(e, 0.7);  // the one before is at rest, its digits still up
  }
  expectApart(basket, "one after another");

  for (float x : {-2.7f, 2.7f}) {
    pm->CreateScoreGfx(x < 0 ? 2000 : 1990, {x, 0}, 0, false);
    pdtest::runSeconds(e, 1);
  }
  for (const char* name : {"ScoreGfx-2000", "ScoreGfx-1990"}) {
    pd::GameObject& p = *e.find(name);
    EXPECT_LE(std::fabs(p.position().x) + p.get<ScorePopupMotion>()->halfSize().x, kWallX + 1e-4f) << name;
  }
}

// During the close-up the camera shows 2.5 times less: pop-ups shrink with it, so they keep their
// size on screen and do not swell over the ball, and get their own size back after it.
TEST_F(ParticlesTest, PopupsKeepTheirSizeOnScreenWhileTheCameraZooms) {
  auto& cam = e.create("Main Camera").add<pd::Camera>();
  pm->CreateScoreGfx(400, {0, 0}, 0, false);
  pd::GameObject& popup = *e.find("ScoreGfx-400");
  const pd::Vec2 own = popup.localScale();
  pdtest::runFrames(e, 1);
  EXPECT_EQ(popup.localScale(), own);
  for (float size : {2.f, 3.5f, 5.f}) {
    cam.orthographicSize = size;
    pdtest::runFrames(e, 1);
    EXPECT_NEAR(popup.localScale().x, own.x * size / kViewHalfHeight, 1e-5) << size;
    EXPECT_NEAR(popup.localScale().y, own.y * size / kViewHalfHeight, 1e-5) << size;
  }
  // Born during the close-up: already at its size on screen.
  cam.orthographicSize = 2;
  pm->CreateScoreGfx(800, {1, 0}, 0, false);
  pd::GameObject& late = *e.find("ScoreGfx-800");
  const pd::Vec2 lateOwn = late.localScale();
  pdtest::runFrames(e, 1);
  EXPECT_NEAR(late.localScale().x, lateOwn.x * 0.4f, 1e-5);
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
