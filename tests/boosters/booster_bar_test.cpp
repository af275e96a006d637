/*
 * Tests how the booster bar deals its buttons, reveals them one by one and lets each be used once.
 * startPlay() makes the controller deal three hidden buttons, ReleaseNewBooster() reveals them
 * slot by slot, and a press, tap or script click then spends a revealed one. The seed decides
 * which boosters are dealt, so tests that use a button first overwrite its boosterID with the type
 * they need. The release counter, the system switch and the match flags are statics reached
 * through their classes, not through the board.
 */
#include <set>

#include "boosters/bar_fixture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"

using namespace pegdrop;

namespace {

using BoosterBar = pdtest::BarFixture;

TEST(BoosterDeal, DrawsEachSlotFromWhatIsLeftInThePool) {
  // Each value picks from the templates still left, at index value times the number left, rounded
  // down. For 0.99 that is 4.95, 3.96 and 2.97, so indexes 4, 3 and 2. For 0.7, 0 and 0.4 with
  // three templates, 2.1 takes template 2, then 0 takes template 0, and template 1 is left. A
  // value of 1 would give index 5 of 5 and is held at 4.
  struct Case {
    int templates;
    std::vector<float> values;
    std::vector<int> dealt;
  } cases[] = {
      {5, {0, 0, 0}, {0, 1, 2}},
      {5, {0.99f, 0.99f, 0.99f}, {4, 3, 2}},
      {5, {0.5f, 0.5f, 0.5f}, {2, 3, 1}},  // 5 -> index 2; [0,1,3,4] -> 2; [0,1,4] -> 1
      {3, {0.7f, 0.0f, 0.4f}, {2, 0, 1}},  // exactly three: all dealt, in a drawn order
      {5, {1.0f, 1.0f, 1.0f}, {4, 3, 2}},  // a value of 1 stays inside the pool
      {2, {0, 0, 0}, {0, 1}},              // too few templates: no value is invented
  };
  for (const Case& c : cases) {
    size_t next = 0;
    int draws = 0;
    // Counts the requests as well as serving them, so a draw for a slot that cannot be filled
    // would show: with two templates only two values may be taken.
    auto values = [&] {
      ++draws;
      return c.values[next++];
    };
    EXPECT_EQ(BoostersController::DealFrom(c.templates, 3, values), c.dealt) << c.values[0];
    EXPECT_EQ(draws, std::min(c.templates, 3)) << "one value per dealt slot";
  }
}

TEST_F(BoosterBar, DealsThreeDifferentHiddenButtonsFromThePlatformsValues) {
  b.startPlay();
  const std::vector<std::string> first = deal();
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(std::set<std::string>(first.begin(), first.end()).size(), 3u);
  EXPECT_EQ(b.count("platform", {{"op", "random"}}), 1 + 3) << "the level's, then the deal's";
  for (const std::string& name : first) EXPECT_EQ(b.count("spawn", {{"object", name}}), 1) << name;
  for (int slot = 0; slot < 3; ++slot) {
    const pd::CanvasGroup* g = button(slot).group();
    // Zero alpha only makes the button invisible; it must also stop blocking raycasts, or an
    // unreleased button would catch touches.
    EXPECT_EQ(g->alpha, 0.f);
    EXPECT_FALSE(g->interactable);
    EXPECT_FALSE(g->blocksRaycasts);
    EXPECT_EQ(button(slot).gameObject().parent(), bar->boosterHolders[slot]);
  }

  // The second board uses the same default seed, 7, as the fixture.
  pdtest::BarBoard again;
  again.b.startPlay();
  EXPECT_EQ(again.deal(), first) << "the same seed deals the same bar";
}

TEST(BoosterDealSeeds, NeverRepeatsATemplateAndUsesThemAll) {
  std::set<std::string> seen;
  // One deal leaves out a given template with a chance of 2 in 5, so over 30 deals all five are
  // practically sure to turn up. The seeds are fixed, so the outcome is the same on every run.
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    pdtest::BarBoard run(seed);
    run.b.startPlay();
    const auto names = run.deal();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 3u) << seed;
    seen.insert(names.begin(), names.end());
  }
  EXPECT_EQ(seen, (std::set<std::string>{"MultiballBooster", "BiggerBucketBooster", "BlastBooster",
                                         "Score2XBooster", "ExtraTimeBooster"}));
}

TEST_F(BoosterBar, ReleasesLeftToRightAndAFourthOnlySoundsAndLogs) {
  b.startPlay();
  for (int i = 1; i <= 4; ++i) {
    bar->ReleaseNewBooster();
    for (int slot = 0; slot < 3; ++slot) {
      // After i releases the slots below i are visible: for i = 2, slots 0 and 1 show and slot 2
      // waits. The fourth round finds all three released and changes none of them.
      const bool released = slot < i;
      EXPECT_EQ(button(slot).isActivated, released) << i << " " << slot;
      EXPECT_EQ(button(slot).group()->alpha, released ? 1.f : 0.f);
      EXPECT_EQ(button(slot).group()->blocksRaycasts, released);
    }
  }
  EXPECT_EQ(b.sounds(), (std::vector<int>{17, 17, 17, 17}));
  // The counter counts releases asked for, not buttons shown, so it passes the three slots.
  EXPECT_EQ(BoostersController::boosterbarFullFillCounter, 4);
  EXPECT_EQ(logged("Can't pop more boosters!"), 1);
}

TEST_F(BoosterBar, SwitchedOffDealsNothingAndEveryReleaseOnlySoundsAndLogs) {
  // Must come before startPlay(), because the deal happens there and reads the switch. The
  // fixture's destructor turns it on again for later tests.
  BoostersController::isBoosterSystemEnabled = false;
  b.startPlay();
  EXPECT_TRUE(bar->consumableBoosters.empty());
  EXPECT_EQ(b.count("platform", {{"op", "random"}}), 1) << "only the level's";
  bar->ReleaseNewBooster();
  bar->ReleaseNewBooster();
  EXPECT_EQ(b.sounds(), (std::vector<int>{17, 17}));
  EXPECT_EQ(logged("Can't pop more boosters!"), 2);
}

TEST_F(BoosterBar, AButtonIsReleasedOnceThenUsedForGood) {
  b.startPlay();
  BoosterButtonController& first = button(0);
  first.boosterID = BoosterTypes::ExtraTime;  // needs no ball
  first.MakeActivated(true);
  first.UseThisBooster();
  EXPECT_TRUE(first.isConsumed);
  EXPECT_FALSE(first.button()->interactable);
  EXPECT_TRUE(first.group()->blocksRaycasts) << "a used button still catches touches";
  EXPECT_FLOAT_EQ(first.boosterIconUI->gameObject().get<pd::CanvasGroup>()->alpha, 0.3f);
  EXPECT_TRUE(first.usedMark->activeSelf());
  EXPECT_EQ(b.count("anim", {{"object", "usedMark"}, {"state", "PopIn"}}), 1);

  first.MakeInteractable(true);
  EXPECT_FALSE(first.button()->interactable) << "a used button never reacts again";
  first.UseThisBooster();
  EXPECT_EQ(logged("Booster [#4] is activated ==> ExtraTime"), 1) << "used once";

  BoosterButtonController& second = button(1);
  second.MakeActivated(true);
  // Hiding clears the alpha but not isActivated. The next MakeActivated(true) therefore takes the
  // button as already released and leaves it hidden.
  second.MakeActivated(false);
  EXPECT_TRUE(second.isActivated) << "hiding keeps the release";
  EXPECT_EQ(second.group()->alpha, 0.f);
  second.MakeActivated(true);
  EXPECT_EQ(second.group()->alpha, 0.f) << "a second release changes nothing";

  // The switch for the whole bar also reaches the second button, which is released but hidden at
  // this point.
  bar->MakeAllBoostersInteractable(false);
  EXPECT_FALSE(button(1).button()->interactable);
  bar->MakeAllBoostersInteractable(true);
  EXPECT_TRUE(button(1).button()->interactable);
}

TEST_F(BoosterBar, APressCountsOnlyWhileTheMatchRuns) {
  b.startPlay();
  BoosterButtonController& first = button(0);
  first.boosterID = BoosterTypes::Score2X;
  first.MakeActivated(true);
  // The two pairs stand for a match not yet started and one already over; either is enough to
  // refuse the press before the booster runs.
  for (auto [started, finished] : {std::pair{false, false}, std::pair{true, true}}) {
    GameManager::isGameStarted = started;
    GameManager::isGameFinished = finished;
    first.UseThisBooster();
  }
  EXPECT_FALSE(first.isConsumed);
  EXPECT_EQ(logged("Booster [#3] is activated ==> Score2X"), 0);
  GameManager::isGameFinished = false;
}

TEST_F(BoosterBar, ScriptClickPressesTheKthReleasedButton) {
  b.startPlay();
  for (int slot = 0; slot < 3; ++slot) button(slot).boosterID = BoosterTypes::ExtraTime;  // needs no ball
  bar->ReleaseNewBooster();
  bar->ReleaseNewBooster();
  // The index is zero-based and counts released buttons only. With two released, 1 is the second
  // button and 2 finds nothing.
  const auto& locate = b.e.automation().locateButton;
  ASSERT_TRUE(locate);
  EXPECT_FALSE(locate("UseThisBooster", 2)) << "the hidden third one is out of reach";
  auto at = locate("UseThisBooster", 1);
  ASSERT_TRUE(at);
  using K = pd::InputEvent::Kind;
  // Press and release go into separate frames, and the pointer is moved to the spot first, as a
  // real click would arrive.
  b.e.frame({{K::MouseMove, 0, *at, {}}, {K::MouseDown, 0, *at, {}}}, pdtest::kFrame);
  b.e.frame({{K::MouseUp, 0, *at, {}}}, pdtest::kFrame);
  EXPECT_FALSE(button(0).isConsumed);
  EXPECT_TRUE(button(1).isConsumed);
}

// A tap on the bar is a tap on the interface whatever its slots hold: waiting, ready or used.
TEST_F(BoosterBar, ATapOnTheBarNeverFiresTheCannon) {
  b.startPlay();
  for (int slot = 0; slot < 3; ++slot) button(slot).boosterID = BoosterTypes::ExtraTime;
  bar->ReleaseNewBooster();
  using K = pd::InputEvent::Kind;
  auto tap = [&](int slot) {
    // Aims at the slot's holder rather than its button, so the same tap works for a waiting, a
    // ready and a used slot.
    const pd::Vec2 at = pd::screenRect(*bar->boosterHolders[slot]).center();
    b.e.frame({{K::TouchDown, 0, at, {}}}, pdtest::kFrame);
    b.e.frame({{K::TouchUp, 0, at, {}}}, pdtest::kFrame);
  };
  // Taken before the taps, so that a shot fired by one of them would show in the ball count.
  const int balls = GameManager::currentBalls;
  tap(2);  // still waiting for its release
  tap(0);  // ready: the tap uses it
  tap(0);  // used
  EXPECT_TRUE(button(0).isConsumed);
  EXPECT_EQ(CannonController::ballsInScene, 0);
  EXPECT_EQ(GameManager::currentBalls, balls);
}

TEST_F(BoosterBar, DevelopmentKeysOnlyInTheEditorAndWithoutUsingAButton) {
  b.startPlay();
  using K = pd::InputEvent::Kind;
  auto press = [&](const char* key) { b.e.frame({{K::Key, 0, {}, key}}, pdtest::kFrame); };
  // The editor flag is still off here, so neither key may do anything.
  press("5");
  press("B");
  EXPECT_EQ(logged("Booster [#4] is activated ==> ExtraTime"), 0);
  EXPECT_EQ(BoostersController::boosterbarFullFillCounter, 0);

  b.e.input().setEditor(true);
  // A digit key triggers the booster numbered one lower: "2" runs #1, "4" runs #3 and "5" runs #4.
  const char* keys[] = {"2", "4", "5"};
  for (const char* key : keys) press(key);
  // This key goes through the normal release, so it raises the counter and reveals slot 0. The
  // digit keys run the effect directly and leave the buttons unspent.
  press("B");
  EXPECT_EQ(logged("Booster [#1] is activated ==> BiggerBucket"), 1);
  EXPECT_EQ(logged("Booster [#3] is activated ==> Score2X"), 1);
  EXPECT_EQ(logged("Booster [#4] is activated ==> ExtraTime"), 1);
  EXPECT_EQ(BoostersController::boosterbarFullFillCounter, 1);
  EXPECT_TRUE(button(0).isActivated);
  for (int slot = 0; slot < 3; ++slot) EXPECT_FALSE(button(slot).isConsumed);
}

}  // namespace
