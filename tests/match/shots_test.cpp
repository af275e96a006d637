/*
 * Checks the bookkeeping of a shot by calling GameManager directly, with no ball or collision
 * involved: distinct pegs touched, the extra ball, feedback items, mission pegs and the round
 * score. ShotsTest wires up a bare GameManager by hand, while the round-score test takes a full
 * board because it counts sounds. Ball counts, scores and the finished flag are statics of
 * GameManager, so a test sets the ones it depends on.
 */
#include <gtest/gtest.h>

#include "common/board.h"
#include "common/frames.h"
#include "match/feedback_controller.h"
#include "match/game_manager.h"
#include "physics/peg_controller.h"
#include "platform/engine/engine.h"

using namespace pegdrop;

namespace {

struct ShotsTest : ::testing::Test {
  pd::Engine e;
  GameManager* gm = nullptr;
  std::vector<PegController*> pegs;

  void SetUp() override {
    e.trace().captureInMemory(true);
    pd::GameObject& g = e.create("GameManager");
    gm = &g.add<GameManager>();
    gm->feedback = &g.add<FeedbackController>();
    // The extra ball shows item 7, so eight items are needed; they start hidden so that a later
    // active state proves a request.
    for (int i = 0; i < 8; ++i) {
      gm->feedback->availableFeedbacks.push_back(&e.create("feedback"));
      gm->feedback->availableFeedbacks.back()->setActive(false);
    }
    gm->maxLabel = &e.create("maxLabel");
    for (int i = 0; i < 21; ++i) pegs.push_back(&e.create("peg").add<PegController>());
  }
};

TEST_F(ShotsTest, TenthDistinctPegEarnsOneBallPerShot) {
  GameManager::currentBalls = 3;
  for (int i = 0; i < 9; ++i) gm->UpdateArrayOfTouchedPegs(pegs[i]);
  gm->UpdateArrayOfTouchedPegs(pegs[0]);  // counted once
  EXPECT_EQ(gm->touchedPegsBySingleBall.size(), 9u);
  EXPECT_EQ(GameManager::currentBalls, 3);
  gm->UpdateArrayOfTouchedPegs(pegs[9]);
  EXPECT_EQ(GameManager::currentBalls, 4);
  EXPECT_TRUE(gm->feedback->availableFeedbacks[7]->activeSelf());
  EXPECT_TRUE(gm->maxLabel->activeSelf());
  for (int i = 10; i < 20; ++i) gm->UpdateArrayOfTouchedPegs(pegs[i]);
  EXPECT_EQ(GameManager::currentBalls, 4) << "the twentieth earns nothing more";
  EXPECT_EQ(e.log().count("Rewarded an extra ball!"), 1);

  gm->ClearPreviousRoundHistory();
  EXPECT_TRUE(gm->touchedPegsBySingleBall.empty());
  EXPECT_FALSE(gm->maxLabel->activeSelf());
  // The same ten pegs count again because the history was cleared, which takes the stock from 4 to
  // 5.
  for (int i = 0; i < 10; ++i) gm->UpdateArrayOfTouchedPegs(pegs[i]);
  EXPECT_EQ(GameManager::currentBalls, 5) << "the next shot can earn its own";
}

// The repeat at 1 s must not extend the display: the item is still up at 2.9 s and gone at 3.1 s,
// whereas a restarted wait would keep it until 4 s.
TEST_F(ShotsTest, FeedbackItemShowsForThreeSecondsAndDropsRepeats) {
  pd::GameObject* item = gm->feedback->availableFeedbacks[7];
  gm->DisplayFeedback(7);
  pdtest::runSeconds(e, 1);
  gm->DisplayFeedback(7);
  pdtest::runSeconds(e, 1.9);
  EXPECT_TRUE(item->activeSelf());
  pdtest::runSeconds(e, 0.2);
  EXPECT_FALSE(item->activeSelf()) << "hidden 3 s after the first request";
  gm->DisplayFeedback(7);
  EXPECT_TRUE(item->activeSelf());
  gm->DisplayFeedback(12);  // no such item: nothing
}

TEST_F(ShotsTest, LastOrangePegWinsAfterADelay) {
  GameManager::totalOrangePegsInLevel = 2;
  gm->RegisterDestroyedMissionPeg(1);
  EXPECT_FALSE(GameManager::isClearedAllMissionItems);
  gm->RegisterDestroyedMissionPeg(1);
  EXPECT_TRUE(GameManager::isClearedAllMissionItems);
  EXPECT_TRUE(e.log().contains("Yay, you have destroyed all mission pegs! You won!"));
  // The win is due between 1.4 s and 1.6 s after the last peg, while the cleared flag is set at
  // once.
  pdtest::runSeconds(e, 1.4);
  EXPECT_FALSE(GameManager::isGameFinished);
  pdtest::runSeconds(e, 0.2);
  EXPECT_TRUE(GameManager::isGameFinished);
}

TEST(RoundScore, ResetAtOnceAndAnnouncedHalfASecondLaterOnlyWhenThereIsOne) {
  struct Case {
    float score;
    bool finished;
    int sounds;
  } cases[] = {{90, false, 1}, {0, false, 0}, {90, true, 0}};
  for (const Case& c : cases) {
    pdtest::Board b;
    GameManager::roundScore = c.score;
    GameManager::isGameFinished = c.finished;
    b.gm->ResetRoundData();
    EXPECT_EQ(GameManager::roundScore, 0.f);
    // The score is zeroed inside the call, but the sound is due at 0.5 s, hence the checks at 0.45
    // s and 0.55 s.
    pdtest::runSeconds(b.e, 0.45);
    EXPECT_EQ(b.count("sfx", {{"id", 13}}), 0);
    pdtest::runSeconds(b.e, 0.1);
    EXPECT_EQ(b.count("sfx", {{"id", 13}}), c.sounds) << c.score << (c.finished ? " finished" : "");
  }
}

}  // namespace
