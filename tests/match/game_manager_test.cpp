/*
 * Checks the match's scoring, the state a new match starts from, and how a level is chosen and
 * laid out. Much of the score state is static on GameManager, so tests write it directly and then
 * call the method under test on the instance. The fixture builds a fresh engine and one manager
 * for each test. The level tests use templates whose peg counts differ, so the totals alone tell
 * which one was laid out. Random draws are compared with a second generator that runs from the
 * same seed.
 */
#include <gtest/gtest.h>

#include "common/frames.h"
#include "match/game_manager.h"
#include "match/level_controller.h"
#include "physics/peg_controller.h"
#include "platform/engine/engine.h"
#include "platform/tournament/match_random.h"
#include "platform/tournament/tournament.h"

using namespace pegdrop;

namespace {

// The engine is declared before the manager pointer, which only borrows an object created inside
// that engine in SetUp.
struct GameManagerTest : ::testing::Test {
  pd::Engine e;
  GameManager* gm = nullptr;

  void SetUp() override {
    e.trace().captureInMemory(true);
    gm = &e.create("GameManager").add<GameManager>();
  }
  // Makes a separate game object for each call, so two calls give two distinct pegs. The pointer
  // is valid only while the fixture's engine keeps the peg.
  PegController* peg(PegTypes kind = PegTypes::Normal) {
    auto& p = e.create("peg").add<PegController>();
    p.pegType = kind;
    return &p;
  }
};

TEST_F(GameManagerTest, KindScores) {
  // Types 0 to 3 have a score of their own. Every other value here, including the negative one,
  // must give -1 rather than 0, so a caller can tell "no score" from a low one.
  const std::pair<int, int> cases[] = {{0, 10}, {1, 25}, {2, 100}, {3, 250},
                                       {4, -1}, {5, -1}, {6, -1},  {-1, -1}};
  for (auto [type, score] : cases) EXPECT_EQ(gm->GetPegScoreByType(type), score) << type;
}

TEST_F(GameManagerTest, ChainBonusCountsDistinctPegsAndStartsAtZero) {
  // The bonus is 15 for each peg after the first: 15 * (n - 1). With n = 0 that would be -15, so
  // the empty chain needs its own floor at 0.
  EXPECT_EQ(gm->GetCumulativeScore(), 0.f) << "an empty chain gives 0, not -15";
  const float expected[] = {0, 15, 30, 45};
  for (float bonus : expected) {
    // The chain grows by one new peg before each check, so the expected values belong to lengths
    // 1, 2, 3 and 4; four pegs give 15 * 3 = 45.
    gm->touchedPegsBySingleBall.push_back(peg());
    EXPECT_EQ(gm->GetCumulativeScore(), bonus);
  }
}

TEST_F(GameManagerTest, FinalScoreCutsFractionsAndAddsTimeAndClearBonus) {
  // Score and time are each cut to whole numbers before they are combined. For 234.9 points and
  // 37.6 seconds that is 234 + 37 * 5 = 419, and the clear bonus adds 1000 to make 1419. With 4.99
  // seconds only 4 count, which gives 20.
  struct Case {
    float score, time;
    bool cleared;
    int final;
  } cases[] = {
      {234.9f, 37.6f, false, 419}, {234.9f, 37.6f, true, 1419}, {0, 4.99f, false, 20}, {10, 0, false, 10}};
  for (const Case& c : cases) {
    GameManager::gameScore = c.score;
    GameManager::remainingTime = c.time;
    GameManager::isClearedAllMissionItems = c.cleared;
    EXPECT_EQ(gm->GetFinalScore(), c.final);
    EXPECT_TRUE(e.log().contains("Final Score: " + std::to_string(c.final)));
  }
}

// Points from AddScore go to two totals at once, while the bonus is kept apart: 40 + 50 leaves 90
// in both, not 190. Resetting the round must leave the game total alone.
TEST_F(GameManagerTest, AddScoreFeedsGameAndRoundScoreButNotBonus) {
  gm->AddScore(40);
  gm->AddScore(50);
  gm->AddBonusScore(100);
  EXPECT_EQ(GameManager::gameScore, 90.f);
  EXPECT_EQ(GameManager::roundScore, 90.f);
  EXPECT_EQ(gm->GetBonusScore(), 100.f);
  gm->ResetRoundScore();
  EXPECT_EQ(GameManager::roundScore, 0.f);
  EXPECT_EQ(GameManager::gameScore, 90.f);
}

TEST_F(GameManagerTest, ANewGameSceneResetsTheMatchButNotTheConstants) {
  // Each field gets a value that differs from its start value, so a field the new manager forgets
  // to reset shows up below.
  GameManager::isGameStarted = GameManager::isGameFinished = GameManager::isScoreSubmitted = true;
  GameManager::isEndedWithFever = GameManager::isClearedAllMissionItems = true;
  GameManager::gameScore = GameManager::roundScore = GameManager::bonusScore = 77;
  GameManager::currentBalls = 1;
  GameManager::remainingTime = 3;
  GameManager::destroyedMissionPegs = GameManager::totalDestroyedPegs = 4;
  GameManager::totalPegsInLevel = GameManager::totalOrangePegsInLevel = 9;
  GameManager::currentScoreMultiplier = 2;
  GameManager::isReceivedExtraBallInThisRound = true;
  e.time().setTimeScale(0.1f);
  // The old manager is removed and one frame runs before the next is made, as in a change of
  // scene. The static fields outlive the object, so it is the new manager that has to reset them.
  e.remove(gm->gameObject());
  pdtest::runFrames(e, 1);
  auto& fresh = e.create("GameManager").add<GameManager>();
  EXPECT_EQ(GameManager::instance, &fresh);
  EXPECT_FALSE(GameManager::isGameStarted || GameManager::isGameFinished || GameManager::isScoreSubmitted ||
               GameManager::isEndedWithFever || GameManager::isClearedAllMissionItems ||
               GameManager::isReceivedExtraBallInThisRound);
  // One sum covers three fields that each held 77; a single one left over would make it 77 instead
  // of 0.
  EXPECT_EQ(GameManager::gameScore + GameManager::roundScore + GameManager::bonusScore, 0.f);
  EXPECT_EQ(GameManager::currentBalls, 6);
  EXPECT_EQ(GameManager::remainingTime, 90.f);
  EXPECT_EQ(GameManager::destroyedMissionPegs + GameManager::totalDestroyedPegs +
                GameManager::totalPegsInLevel + GameManager::totalOrangePegsInLevel,
            0);
  EXPECT_EQ(GameManager::currentScoreMultiplier, 1);
  EXPECT_EQ(e.time().timeScale(), 1.f);
  EXPECT_EQ(e.time().targetFrameRate(), 60);
  // Paired with the expected list by position, so a constant added here needs its value at the
  // same place there and a higher loop limit.
  const int constants[] = {GameManager::normalPegScore,
                           GameManager::orangePegScore,
                           GameManager::cumulativeHitScoreIncrease,
                           GameManager::bonusPegScore,
                           GameManager::specialPegScore,
                           GameManager::clearAllMissionItemsScore,
                           GameManager::remainigTimeScore,
                           GameManager::totalTouchesToGrantExtraBall,
                           GameManager::totalBalls,
                           GameManager::totalTime};
  const int expected[] = {10, 25, 15, 100, 250, 1000, 5, 10, 6, 90};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(constants[i], expected[i]) << i;
}

TEST(LevelChoice, IndexFromThePlatformValueIsClampedToTheList) {
  // The value is scaled by the list length and cut: 0.34 * 3 = 1.02 gives 1. A value of 1.0 would
  // give 3, one past the end, and is held at 2; -0.5 is held at 0.
  const std::pair<float, int> cases[] = {{0.0f, 0},       {0.34f, 1}, {0.99f, 2},
                                         {0.9999999f, 2}, {1.0f, 2},  {-0.5f, 0}};
  for (auto [v, index] : cases) EXPECT_EQ(GameManager::LevelIndexFor(v, 3), index) << v;
  // An empty list still gives 0, so the result is a usable index only when the list has entries.
  EXPECT_EQ(GameManager::LevelIndexFor(0.5f, 0), 0);
}

TEST(LevelChoice, N0FormatGroupsDigits) {
  // The value is rounded to a whole number before grouping, so 89.5 becomes 90 and 1234567.4 loses
  // its fraction. A minus sign does not count as a digit when the commas are placed.
  const std::pair<double, const char*> cases[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567.4, "1,234,567"}, {-4500, "-4,500"}, {89.5, "90"}};
  for (auto [v, s] : cases) EXPECT_EQ(formatN0(v), s) << v;
}

// A level template of n pegs, the first `orange` of them orange, in a row.
pd::Template rowLevel(std::string name, int n, int orange) {
  // The counts are captured by value because the template builds its pegs later, after this
  // function has returned.
  return {std::move(name), [n, orange](pd::GameObject& root) {
            root.add<LevelController>();
            for (int i = 0; i < n; ++i) {
              pd::GameObject& p = root.createChild("peg");
              p.setTag("Peg");
              p.setLocalPosition({-2.5f + 0.12f * i, 0});
              p.add<PegController>().pegType = i < orange ? PegTypes::Orange : PegTypes::Normal;
            }
          }};
}

TEST_F(GameManagerTest, LayoutHidesSceneLevelsCountsPegsAndDrawsOneValue) {
  // The platform has to be provided before the layout runs, since the layout draws its random
  // value from it.
  auto& platform = e.provide(std::make_unique<pd::Tournament>(e, 42));
  // Five orange pegs already stand in the scene under the level tag. If the layout counted them,
  // the totals would be 45 and 9 instead of 40 and 4.
  pd::GameObject& leftover = e.instantiate(rowLevel("Leftover", 5, 5), {}, 0);
  leftover.setTag("GameLevel");
  gm->availableLevels = {rowLevel("A", 10, 1), rowLevel("B", 12, 2), rowLevel("C", 14, 3)};
  gm->useDebugLevel = true;
  gm->debugLevel = rowLevel("Debug", 40, 4);
  pd::MatchRandom reference(platform.currentMatch().seed);
  reference.value();  // the value the layout draws, even with the debug level
  gm->GetLevelData();
  EXPECT_FALSE(leftover.activeInHierarchy());
  EXPECT_EQ(GameManager::totalPegsInLevel, 40);
  EXPECT_EQ(GameManager::totalOrangePegsInLevel, 4);
  EXPECT_TRUE(e.log().contains("totalPegsInLevel: 40 / totalOrangePegsInLevel: 4"));
  ASSERT_NE(gm->selectedlevel, nullptr);
  EXPECT_EQ(gm->selectedlevel->gameObject().name(), "Level");
  // Both generators started from one seed, so their next values agree only if the layout took as
  // many values as the reference did. This keeps the sequence the same with and without the debug
  // level.
  EXPECT_EQ(platform.randomValue(), reference.value()) << "exactly one value was drawn";
  EXPECT_EQ(gm->GetRemainingMissionPegs(), 4);
}

}  // namespace
