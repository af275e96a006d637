#include <gtest/gtest.h>

#include "common/frames.h"
#include "core/animation_states.h"
#include "platform/anim/animator.h"
#include "platform/ui/canvas.h"

namespace {

struct AnimFixture : ::testing::Test {
  pd::Engine e;
  pd::GameObject* panel = nullptr;
  pd::Animator* anim = nullptr;
  std::vector<double> calls;  // game time of each call

  void SetUp() override {
    e.trace().captureInMemory(true);
    panel = &e.create("gameoverPanel");
    anim = &panel->add<pd::Animator>();
    anim->useStates(pegdrop::anim::sharedStates());
    auto& c = panel->add<pd::Component>();
    c.method("AnimateFinalScore", [this] { calls.push_back(e.time().time()); });
  }
};

TEST_F(AnimFixture, EventFiresOnceAtItsMomentInGameTime) {
  ASSERT_TRUE(anim->addEvent("PopIn", 0.5f, "AnimateFinalScore"));
  e.time().setTimeScale(0.5f);
  pdtest::runFrames(e, 1);
  anim->play("PopIn");
  const double start = e.time().time();
  // At half speed 0.5 s of the state takes 1 s of real time.
  pdtest::runSeconds(e, 0.95);
  EXPECT_TRUE(calls.empty());
  pdtest::runSeconds(e, 0.1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NEAR(calls[0] - start, 0.5, 1.0 / 120);
  pdtest::runSeconds(e, 2);
  EXPECT_EQ(calls.size(), 1u);
  EXPECT_FALSE(anim->isPlaying());
  EXPECT_EQ(e.trace().linesOf("anim").size(), 1u);

  // Played again, it fires again; one big frame over the moment fires it once.
  anim->play("PopIn");
  e.frame({}, 0.2f);
  EXPECT_EQ(calls.size(), 1u);
  e.frame({}, 0.2f);
  e.frame({}, 0.2f);   // 0.4 s of real time: 0.2 s of the state
  e.frame({}, 0.25f);  // cut to 0.25 s at most: the state reaches 0.325 s
  pdtest::runFrames(e, 20);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(AnimFixture, PopInAndPopOutEaseScaleAndAlphaAndHidingRestores) {
  panel->setLocalScale({2, 2});  // the resting scale
  panel->add<pd::CanvasGroup>();
  anim->play("PopIn");
  EXPECT_FLOAT_EQ(panel->localScale().x, 0);
  EXPECT_FLOAT_EQ(panel->get<pd::CanvasGroup>()->alpha, 0);
  pdtest::runSeconds(e, 0.2);
  EXPECT_GT(panel->localScale().x, 2.0f);  // the overshoot
  pdtest::runSeconds(e, 0.2);
  EXPECT_FLOAT_EQ(panel->localScale().x, 2);
  EXPECT_FLOAT_EQ(panel->get<pd::CanvasGroup>()->alpha, 1);

  anim->play("PopOut");
  pdtest::runSeconds(e, 0.5);
  EXPECT_NEAR(panel->localScale().x, 0, 1e-5);
  panel->setActive(false);
  panel->setActive(true);
  EXPECT_FLOAT_EQ(panel->localScale().x, 2);
  EXPECT_FLOAT_EQ(panel->get<pd::CanvasGroup>()->alpha, 1);
}

TEST_F(AnimFixture, OwnLoopingStateFiresEachPassAndUnknownStatesWarn) {
  pd::AnimationState pulse{.name = "Pulse", .duration = 0.5f, .loop = true};
  pulse.scale.keys = {{0, 1}, {0.25f, 1.5f}, {0.5f, 1}};
  pulse.events = {{0.25f, "AnimateFinalScore"}};
  anim->addState(pulse);
  anim->play("Pulse");
  pdtest::runSeconds(e, 1.6);
  EXPECT_EQ(calls.size(), 3u);  // at 0.25, 0.75 and 1.25 s
  EXPECT_TRUE(anim->isPlaying("Pulse"));

  anim->play("NoSuchState");
  EXPECT_TRUE(e.log().contains("gameoverPanel: no animation state NoSuchState"));
  EXPECT_TRUE(anim->isPlaying("Pulse"));
}

}  // namespace
