/*
 * Exercises the effects of the boosters, started through the bar or through one of its buttons,
 * and reads the outcome from the static match state, the scene objects and the trace kept in
 * memory. The trace grows over the whole test, so a check on what one step caused notes a count
 * before it and compares afterwards. Timed effects are checked shortly before and shortly after
 * their end by stepping frames.
 */
#include "boosters/bar_fixture.h"
#include "physics/basket.h"
#include "platform/ui/widgets.h"

using namespace pegdrop;
using pd::Vec2;

namespace {

struct BoosterEffects : pdtest::BarFixture {
  void SetUp() override { b.startPlay(); }
  // from is the length of sounds() noted earlier, so the result is what was started since then.
  // The list does not shrink, which keeps from within it.
  std::vector<int> soundsSince(size_t from) {
    auto all = b.sounds();
    return {all.begin() + long(from), all.end()};
  }
};

TEST_F(BoosterEffects, EachBoosterLogsSoundsShowsAndPulses) {
  struct Case {
    BoosterTypes kind;
    const char* log;
    int sound, feedback;
    const char* pulse;
  } cases[] = {
      {BoosterTypes::Multiball, "Booster [#0] is activated ==> Multiball", 25, 4, "medium"},
      {BoosterTypes::BiggerBucket, "Booster [#1] is activated ==> BiggerBucket", 46, 5, "medium"},
      {BoosterTypes::Blast, "Booster [#2] is activated ==> Blast", 9, -1, "heavy"},
      {BoosterTypes::Score2X, "Booster [#3] is activated ==> Score2X", 48, 2, "medium"},
      {BoosterTypes::ExtraTime, "Booster [#4] is activated ==> ExtraTime", 18, 1, "medium"},
  };
  ballAt({0, 0});
  for (const Case& c : cases) {
    const size_t sounds = b.sounds().size();
    const int pulses = b.pulses(c.pulse);
    // Items shown by earlier cases may still be up, so the state before the booster is kept and
    // one more item is allowed, the case's own. For Blast that is -1, which equals no index, so
    // nothing new may appear.
    std::vector<bool> shownBefore;
    for (int i = 0; i < 8; ++i) shownBefore.push_back(feedbackShown(i));
    EXPECT_TRUE(bar->ActivateBoosterIngame(c.kind)) << c.log;
    EXPECT_EQ(logged(c.log), 1);
    EXPECT_EQ(soundsSince(sounds), std::vector<int>{c.sound}) << c.log;
    EXPECT_EQ(b.pulses(c.pulse), pulses + 1) << c.log;
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(feedbackShown(i), shownBefore[i] || i == c.feedback) << c.log << " item " << i;
  }
  // The ball placed above and the three that Multiball adds.
  EXPECT_EQ(CannonController::ballsInScene, 1 + 3);
  EXPECT_EQ(GameManager::currentScoreMultiplier, 2);
  EXPECT_TRUE(Basket::instance->isBigger());
  EXPECT_TRUE(bar->blastGfx->activeSelf());
  EXPECT_EQ(b.count("anim", {{"object", "blastGfx"}, {"state", "BlastFlash"}}), 1);
}

TEST_F(BoosterEffects, MultiballAndBlastWithoutABallRefuseAndTheButtonStays) {
  BoosterButtonController& first = button(0);
  // One button serves both kinds, because a refused use leaves it unconsumed; it is armed again
  // for the second.
  for (BoosterTypes kind : {BoosterTypes::Multiball, BoosterTypes::Blast}) {
    first.boosterID = kind;
    first.MakeActivated(true);
    first.UseThisBooster();
    EXPECT_FALSE(first.isConsumed);
    EXPECT_TRUE(first.button()->interactable);
  }
  EXPECT_EQ(logged("There's no ball available in the scene!"), 2);
  EXPECT_TRUE(b.sounds().empty());
  EXPECT_EQ(b.count("haptic"), 0);
  EXPECT_FALSE(bar->blastGfx->activeSelf());
  EXPECT_TRUE(b.e.findAllWithTag("Ball").empty());
}

TEST_F(BoosterEffects, BlastHitsWhatIsInReachOnceAndAlsoWithNothingInReach) {
  pd::GameObject& ball = ballAt({0, 0});
  PegController& near = peg(PegTypes::Normal, {0.5f, 0});
  PegController& edge = peg(PegTypes::Normal, {0, -1});  // exactly the reach
  PegController& beyond = peg(PegTypes::Normal, {1.01f, 0});
  PegController& lit = peg(PegTypes::Orange, {-0.5f, 0});
  PegController& flagged = peg(PegTypes::Normal, {0, 0.5f});
  GameManager::totalOrangePegsInLevel = 5;
  // Hit before the sounds are counted, so its own sound is outside the slice checked below. With
  // five orange pegs to clear, this one hit does not finish the mission.
  lit.MarkPegAsHit();
  flagged.isAboutToDestroy = true;
  const size_t sounds = b.sounds().size();

  EXPECT_TRUE(bar->Blast());
  EXPECT_TRUE(near.isHit);
  EXPECT_TRUE(edge.isHit);
  EXPECT_FALSE(beyond.isHit);
  EXPECT_FALSE(flagged.isHit);
  EXPECT_EQ(soundsSince(sounds), (std::vector<int>{9, 66, 67}))
      << "the blast, then each new hit up the chain";
  EXPECT_EQ(GameManager::destroyedMissionPegs, 1) << "the lit orange peg is not hit again";
  EXPECT_EQ(bar->blastGfx->position(), ball.position());

  // The closest peg is now 2.5 away, against a reach of 1.
  ball.setPosition({0, 3});
  EXPECT_TRUE(bar->Blast()) << "nothing in reach still takes effect";
  EXPECT_EQ(b.pulses("heavy"), 2);
}

TEST_F(BoosterEffects, BlastOnBonusPegsReleasesTheNextBoosters) {
  ballAt({0, 0});
  peg(PegTypes::BonusBooster, {0.3f, 0});
  peg(PegTypes::BonusBooster, {-0.3f, 0});
  bar->Blast();
  EXPECT_TRUE(button(0).isActivated);
  EXPECT_TRUE(button(1).isActivated);
  EXPECT_FALSE(button(2).isActivated);
}

TEST_F(BoosterEffects, WithTheLastShotGoneTheyCentreOnTheOldestBallStillInPlay) {
  pd::GameObject& older = ballAt({-1.5f, 1});
  ballAt({1.5f, 1});
  pd::GameObject& fired = ballAt({0, 2});
  b.e.remove(fired);
  pdtest::runFrames(b.e, 1);
  ASSERT_FALSE(cannon->currentBall);
  // Each peg is 0.5 below one ball and more than 3 from the other, so which one is hit tells the
  // centre used.
  PegController& byOlder = peg(PegTypes::Normal, {-1.5f, 0.5f});
  PegController& byYounger = peg(PegTypes::Normal, {1.5f, 0.5f});

  EXPECT_TRUE(bar->Blast());
  EXPECT_EQ(bar->blastGfx->position(), older.position());
  EXPECT_TRUE(byOlder.isHit);
  EXPECT_FALSE(byYounger.isHit);

  const int before = int(b.e.findAllWithTag("Ball").size());
  EXPECT_TRUE(bar->Multiball());
  const auto balls = b.e.findAllWithTag("Ball");
  ASSERT_EQ(int(balls.size()), before + 3);
  // New balls come last in the list, so the final three are the added ones.
  for (size_t i = balls.size() - 3; i < balls.size(); ++i)
    EXPECT_EQ(balls[i]->position(), older.position()) << "the extra balls start at the stand-in";

  // Counted in play, but nothing of it is left on the board: refused as with no ball.
  for (pd::GameObject* o : b.e.findAllWithTag("Ball")) b.e.remove(*o);
  pdtest::runFrames(b.e, 1);
  CannonController::ballsInScene = 2;
  EXPECT_FALSE(bar->Blast());
  EXPECT_FALSE(bar->Multiball());
  EXPECT_EQ(logged("There's no ball available in the scene!"), 2);
}

TEST_F(BoosterEffects, DoubleScoreLastsItsTimeAndTwoAtOnceEndTogetherInHalfOfIt) {
  bar->EnableScoreMultiplier();
  EXPECT_TRUE(bar->scoreMultiplierGroup->activeSelf());
  // Halfway through 15 s. The next steps reach 14.9 s, still doubled, and 15.1 s, back to single.
  pdtest::runSeconds(b.e, 7.5);
  EXPECT_NEAR(bar->scoreMultiplierBarUI->fillAmount, 0.5f, 0.01f);
  pdtest::runSeconds(b.e, 7.4);
  EXPECT_EQ(GameManager::currentScoreMultiplier, 2);
  GameManager::isGameFinished = true;  // the countdown runs on past the end of the match
  pdtest::runSeconds(b.e, 0.2);
  EXPECT_EQ(GameManager::currentScoreMultiplier, 1);
  EXPECT_FALSE(bar->scoreMultiplierGroup->activeSelf());
  GameManager::isGameFinished = false;

  // The first start has 12 s left when the second comes, yet both are over 7.5 s later: still
  // doubled at 7.4, ended at 7.6.
  bar->EnableScoreMultiplier();
  pdtest::runSeconds(b.e, 3);
  bar->EnableScoreMultiplier();
  pdtest::runSeconds(b.e, 7.4);
  EXPECT_EQ(GameManager::currentScoreMultiplier, 2);
  pdtest::runSeconds(b.e, 0.2);
  EXPECT_EQ(GameManager::currentScoreMultiplier, 1) << "7.5 s after the second start";
  EXPECT_FALSE(bar->scoreMultiplierGroup->activeSelf());
}

TEST_F(BoosterEffects, ExtraTimeHasNoCeiling) {
  ASSERT_EQ(GameManager::remainingTime, 90.f);
  bar->AddExtraBonusTime();
  bar->AddExtraBonusTime();
  EXPECT_EQ(GameManager::remainingTime, 120.f);
}

TEST_F(BoosterEffects, BiggerBasketGrowsAtOnceButItsDrawingEasesToSize) {
  pd::GameObject& basket = Basket::instance->gameObject();
  pd::GameObject* look = basket.children().front();
  ASSERT_EQ(look->name(), "look");
  bar->BiggerBasket();
  pdtest::runFrames(b.e, 1);
  EXPECT_NEAR(basket.localScale().x, 0.9f, 1e-5) << "the catch zone is big at once";
  // The drawn size is the product of both scales, so with the parent at 0.9 the child must start
  // below about 0.83 to hide the jump.
  EXPECT_LT(basket.localScale().x * look->localScale().x, 0.75f) << "the drawing starts near its old size";
  pdtest::runSeconds(b.e, 0.6);
  EXPECT_FLOAT_EQ(look->localScale().x, 1.f);
}

}  // namespace
