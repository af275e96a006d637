/*
 * Plays the end of a match in the real game scene and checks the outro, the tally panel and the
 * submitted score that follow, with their times. The fixture brings a headless run to the start of
 * play and marks that moment; the tests then set the static match state, drive the ball and peg
 * accounts, and run frames. Results come largely from the trace, as event times relative to the
 * mark. The last ball, the clock, a cleared mission or quitting can end a match, and some tests
 * let two of these meet to see that it still ends once.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "common/game_run.h"
#include "common/trace_events.h"
#include "core/feedback_items.h"
#include "match/dynamic_feedback.h"
#include "match/feedback_controller.h"
#include "match/game_manager.h"
#include "physics/cannon_controller.h"
#include "platform/tournament/tournament.h"
#include "platform/ui/raycast.h"
#include "platform/ui/widgets.h"
#include "results/gameover_panel_controller.h"

using namespace pegdrop;

namespace {

// A match of the game scene in play, past its countdown. Times are game seconds from mark().
struct MatchEnd : ::testing::Test {
  std::unique_ptr<pdtest::GameRun> game;
  GameManager* gm = nullptr;
  CannonController* cannon = nullptr;
  double t0 = 0;

  void SetUp() override { begin(); }
  /// A fresh run, up to the start of play.
  void begin() {
    // The old run has to go first: assigning alone would build the new one beside it, while both
    // share the static match state and instances.
    game.reset();
    game = std::make_unique<pdtest::GameRun>(5);
    ASSERT_TRUE(game->start());
    ASSERT_TRUE(game->until("Menu"));
    auto* platform = game->engine.service<pd::Tournament>();
    ASSERT_TRUE(platform->launch());
    game->frames(1);
    ASSERT_TRUE(platform->beginMatch());
    ASSERT_TRUE(game->until("Game", 1));
    game->seconds(2.9);
    ASSERT_TRUE(GameManager::isGameStarted);
    gm = GameManager::instance;
    cannon = CannonController::instance;
    mark();
  }
  void mark() { t0 = game->engine.time().time(); }
  double now() { return game->engine.time().time() - t0; }
  // Stops on the first whole frame at or after t, so up to a frame late; the small margin keeps
  // rounding from adding another. A time already past returns at once.
  void until(double t) {
    while (now() < t - 1e-6) game->frames(1);
  }
  /// Runs until the tally panel is up (at most limit seconds), then a little more.
  bool toTally(double limit = 30) {
    while (now() < limit && !gm->gameoverPanel->activeSelf()) game->frames(1);
    // Gives a second outro or submission that follows closely time to reach the trace before the
    // tests count.
    game->seconds(1);
    return gm->gameoverPanel->activeSelf();
  }

  // The shot accounts as the ball and the cannon drive them.
  void ballInPlay() { cannon->UpdateBallsInScene(1); }
  // Changes the count alone, with no ball object behind it. With no balls left to shoot, the count
  // reaching zero ends the match.
  void ballGone() { cannon->UpdateBallsInScene(-1); }
  void hitLastOrange() {
    // One short of the total, so the single peg registered next clears the mission whatever the
    // level holds.
    GameManager::destroyedMissionPegs = GameManager::totalOrangePegsInLevel - 1;
    gm->RegisterDestroyedMissionPeg(1);
  }

  /// Game times (from mark) of the events of this kind that hold every one of fields.
  std::vector<double> at(const std::string& event, const nlohmann::json& fields) {
    std::vector<double> out;
    for (const pdtest::TraceEvent& e : pdtest::where(pdtest::parseTrace(game->engine.trace().linesOf(event)), fields)) {
      const double t = e["time"].get<double>() - t0;
      // Events before the mark are dropped; the margin keeps those of the marked frame itself.
      if (t > -1e-6) out.push_back(t);
    }
    return out;
  }
  std::vector<double> sound(int id) { return at("sfx", {{"id", id}}); }
  std::vector<double> shown(const std::string& object) {
    return at("active", {{"object", object}, {"active", true}});
  }
  // The tests change the ball count without firing, so a Ball spawned after the mark comes from
  // the fever finish.
  std::vector<double> blindShots() { return at("spawn", {{"tag", "Ball"}}); }
  std::vector<std::string> submissions() {
    std::vector<std::string> out;
    for (const std::string& l : game->engine.trace().linesOf("platform"))
      if (pdtest::holds(nlohmann::json::parse(l), {{"op", "submit"}})) out.push_back(l);
    return out;
  }
};

// Events fall on whole frames, so one due at a given time may come up to a frame later.
constexpr double kFrame = 1.0 / 60 + 1e-6;

TEST_F(MatchEnd, WinWithTheLastBallShowsTheWinOutroOnce) {
  // The last ball leaves before or after the win's own Gameover 1.5 s after the hit.
  struct Case {
    double ballGoneAt, outroAt;
  } cases[] = {{0.8, 0.8}, {2.0, 1.5}};
  for (const Case& c : cases) {
    begin();
    // With no balls left, a ball leaving at 0.8 s brings the outro at once, before the win's own
    // 1.5 s are over. One still in play at 1.5 s does not hold the outro back, and its leaving at
    // 2.0 s adds no second one.
    GameManager::currentBalls = 0;
    ballInPlay();
    hitLastOrange();
    until(c.ballGoneAt);
    ballGone();
    ASSERT_TRUE(toTally());
    ASSERT_EQ(shown("winOutroPanel").size(), 1u) << c.ballGoneAt;
    EXPECT_NEAR(shown("winOutroPanel")[0], c.outroAt, kFrame);
    ASSERT_EQ(sound(16).size(), 1u);
    EXPECT_NEAR(sound(16)[0], c.outroAt, kFrame);
    EXPECT_TRUE(sound(8).empty()) << "no fever without balls";
    EXPECT_TRUE(blindShots().empty());
    auto popOut = at("anim", {{"object", "winOutroPanel"}, {"state", "PopOut"}});
    ASSERT_EQ(popOut.size(), 1u);
    // From the outro it is 4 s to its closing and 5 s to the tally: 4.8 and 5.8 s in the first
    // case, 5.5 and 6.5 s in the second.
    EXPECT_NEAR(popOut[0], c.outroAt + 4, kFrame);
    ASSERT_EQ(shown("gameoverPanel").size(), 1u);
    EXPECT_NEAR(shown("gameoverPanel")[0], c.outroAt + 5, kFrame);
    EXPECT_EQ(submissions().size(), 1u);
  }
}

TEST_F(MatchEnd, FeverWithTwoBallsFiresTwoBlindShotsThenTheWinOutroWithoutItsSound) {
  GameManager::currentBalls = 2;
  hitLastOrange();
  until(1.6);
  EXPECT_TRUE(GameManager::isEndedWithFever);
  ASSERT_EQ(sound(8).size(), 1u);
  EXPECT_NEAR(sound(8)[0], 1.5, kFrame);
  EXPECT_FALSE(at("sfx", {{"id", 8}, {"volume", 0.5}}).empty());
  EXPECT_FALSE(at("music", {{"volume", 0.15}}).empty());
  for (const char* o : {"finalPrizeBasketsGroup", "extremeFeverPanel", "blackFader"})
    EXPECT_TRUE(game->engine.find(o)) << o;
  EXPECT_FALSE(gm->mainBasket->activeSelf());
  EXPECT_FALSE(gm->extraBallBarGroup->activeSelf());
  ASSERT_TRUE(toTally());
  auto shots = blindShots();
  ASSERT_EQ(shots.size(), 2u);
  // The first shot comes 1 s after the fever starts at 1.5 s, the second 0.75 s after the first.
  EXPECT_NEAR(shots[0], 2.5, kFrame);
  EXPECT_NEAR(shots[1], 3.25, kFrame);
  EXPECT_EQ(GameManager::currentBalls, 0);
  ASSERT_EQ(shown("winOutroPanel").size(), 1u);
  EXPECT_GT(shown("winOutroPanel")[0], shots[1]) << "after the last blind ball is gone";
  EXPECT_TRUE(sound(16).empty());
  EXPECT_FALSE(gm->extremeFeverPanel->activeSelf()) << "the outro takes the banner away";
  EXPECT_EQ(submissions().size(), 1u);
}

// The coincidences of the triggers of Gameover: each ends with one outro, one tally panel and
// one submission, and the blind shots (if any) fired once.
TEST_F(MatchEnd, CoincidingEndsFinishOnce) {
  // play runs after begin, on the fresh match, and gets the fixture so it can step time itself.
  // blindShots is the number of balls left when the fever starts, or 0 when there is no fever.
  struct Case {
    const char* name;
    std::function<void(MatchEnd&)> play;
    int blindShots;
    bool won;
  } cases[] = {
      {"the clock runs out in the 1.5 s after the win",
       [](MatchEnd& m) {
         GameManager::currentBalls = 2;
         // The clock's limit of one second is 0.3 s away, inside the 1.5 s wait after the hit.
         GameManager::remainingTime = 1.3f;
         m.hitLastOrange();
       },
       2, true},
      {"the player fires in the 1.5 s after the win",
       [](MatchEnd& m) {
         GameManager::currentBalls = 2;
         m.hitLastOrange();
         m.until(0.5);
         // One of the two balls is spent, so one blind shot remains; the ball leaves at 2.2 s,
         // after the win's Gameover at 1.5 s.
         m.gm->UpdateRemainingBalls(-1);
         m.ballInPlay();
         m.until(2.2);
         m.ballGone();
       },
       1, true},
      {"a ball after the time-up clears the mission before Gameover",
       [](MatchEnd& m) {
         GameManager::currentBalls = 3;
         m.ballInPlay();
         // Time is up at about 0.1 s and its Gameover follows at about 0.6 s. The hit at 0.2 s
         // lies between, so the match still counts as won, with all three balls for the fever.
         GameManager::remainingTime = 1.1f;
         m.until(0.2);
         m.hitLastOrange();
         m.until(1.0);
         m.ballGone();
       },
       3, true},
      {"a ball after the loss outro clears the mission",
       [](MatchEnd& m) {
         GameManager::currentBalls = 3;
         m.ballInPlay();
         GameManager::remainingTime = 1.1f;
         // Same clock as above, but the hit comes after the loss outro at about 0.6 s, so the loss
         // stands.
         m.until(1.0);
         m.hitLastOrange();
         m.until(2.0);
         m.ballGone();
       },
       0, false},
      {"the editor's forced win twice",
       [](MatchEnd& m) {
         GameManager::currentBalls = 2;
         for (int i = 0; i < 2; ++i) {
           // Both calls happen in one frame; the second must find the end already under way.
           GameManager::isClearedAllMissionItems = GameManager::isEndedWithFever = true;
           m.gm->Gameover();
         }
       },
       2, true},
  };
  for (const Case& c : cases) {
    begin();
    c.play(*this);
    ASSERT_TRUE(toTally()) << c.name;
    EXPECT_EQ(blindShots().size(), size_t(c.blindShots)) << c.name;
    EXPECT_EQ(shown("winOutroPanel").size(), c.won ? 1u : 0u) << c.name;
    EXPECT_EQ(shown("loseOutroPanel").size(), c.won ? 0u : 1u) << c.name;
    EXPECT_EQ(sound(8).size(), c.blindShots > 0 ? 1u : 0u) << c.name;
    EXPECT_EQ(GameManager::isClearedAllMissionItems, c.won)
        << c.name << ": a clear after the loss earns nothing";
    game->seconds(20);
    EXPECT_EQ(shown("gameoverPanel").size(), 1u) << c.name;
    EXPECT_EQ(submissions().size(), 1u) << c.name;
  }
}

TEST_F(MatchEnd, LossByBallsShowsTheLossOutroAtOnce) {
  GameManager::currentBalls = 0;
  GameManager::destroyedMissionPegs = GameManager::totalOrangePegsInLevel - 5;
  ballInPlay();
  ballGone();
  ASSERT_TRUE(toTally());
  ASSERT_EQ(sound(22).size(), 1u);
  EXPECT_NEAR(sound(22)[0], 0, kFrame);
  EXPECT_FALSE(at("music", {{"volume", 0.15}}).empty());
  EXPECT_NEAR(shown("loseOutroPanel").at(0), 0, kFrame);
  EXPECT_NEAR(at("anim", {{"object", "loseOutroPanel"}, {"state", "PopOut"}}).at(0), 2, kFrame);
  EXPECT_NEAR(shown("gameoverPanel").at(0), 3, kFrame);
  EXPECT_EQ(gm->loseOutroPanelDescriptionUI->text(), "Only 5 orange pegs were left");
  EXPECT_EQ(gm->loseOutroPanelTitleUI->text(), "Out of balls");
}

TEST_F(MatchEnd, LossByTimeNamesTheClockAndANearMissSaysSo) {
  // Time is up after about 0.2 s. Being one peg short replaces the reason for the loss in the
  // title, being three short does not.
  for (auto [left, title] : {std::pair{3, "Out of time"}, std::pair{1, "So close!"}}) {
    begin();
    GameManager::destroyedMissionPegs = GameManager::totalOrangePegsInLevel - left;
    GameManager::remainingTime = 1.2f;
    ASSERT_TRUE(toTally());
    EXPECT_EQ(gm->loseOutroPanelTitleUI->text(), title) << left;
  }
}

TEST_F(MatchEnd, AClearAfterTheLossIsNamedSoOnTheTally) {
  GameManager::destroyedMissionPegs = GameManager::totalOrangePegsInLevel - 1;
  GameManager::remainingTime = 1.2f;
  ballInPlay();
  game->seconds(1);  // the time-up and its loss outro, the ball still in flight
  ASSERT_TRUE(gm->loseOutroPanel->activeSelf());
  hitLastOrange();
  ballGone();
  ASSERT_TRUE(toTally());
  auto* tally = gm->gameoverPanel->get<GameoverPanelController>();
  EXPECT_EQ(tally->missionPegsUI->text(), fmt::format("{0}/{0}", GameManager::totalOrangePegsInLevel));
  EXPECT_EQ(tally->clearAllMissionItemsLabelUI->text(), "Cleared too late");
  EXPECT_EQ(tally->clearAllMissionItemsScoreUI->text(), "0");
}

TEST(LoseSentence, OnePegOrMore) {
  // One or fewer takes the singular and the exclamation mark, so 0 reads like 1.
  const std::pair<int, const char*> cases[] = {{1, "Only 1 orange peg were left!"},
                                               {0, "Only 0 orange peg were left!"},
                                               {2, "Only 2 orange pegs were left"},
                                               {5, "Only 5 orange pegs were left"}};
  for (auto [left, text] : cases) EXPECT_EQ(GameManager::LoseSentence(left), text);
}

TEST_F(MatchEnd, QuitAtFortyFiveSecondsEndsAsATimeUpWithoutTimeScore) {
  GameManager::remainingTime = 45;
  GameManager::gameScore = 1234;
  gm->ClickOnQuitButton();
  game->frames(1);
  gm->ClickOnConfirmQuitButton();
  EXPECT_FALSE(gm->QuitPanel->activeSelf()) << "closed at once";
  game->frames(1);
  EXPECT_TRUE(GameManager::isGameFinished);
  EXPECT_TRUE(game->engine.find("availableFeedbacks[6]"));
  EXPECT_TRUE(shown("availableFeedbacks[0]").empty()) << "no low-time alert on the way down";
  EXPECT_EQ(sound(51).size(), 1u);
  ASSERT_TRUE(toTally());
  EXPECT_NEAR(shown("loseOutroPanel").at(0), shown("availableFeedbacks[6]").at(0) + 0.5, kFrame);
  EXPECT_EQ(gm->loseOutroPanelTitleUI->text(), "Match left");
  ASSERT_EQ(submissions().size(), 1u);
  // The 45 s would have brought 45 x 5 = 225 points more; quitting empties the clock first.
  EXPECT_TRUE(pdtest::holds(nlohmann::json::parse(submissions()[0]), {{"score", 1234}})) << submissions()[0];
}

TEST_F(MatchEnd, QuitAfterTheEndKeepsTheTimeLeft) {
  GameManager::currentBalls = 0;
  GameManager::remainingTime = 40;
  GameManager::gameScore = 500;
  ballInPlay();
  hitLastOrange();
  ballGone();
  gm->ClickOnQuitButton();
  gm->ClickOnConfirmQuitButton();
  EXPECT_EQ(GameManager::remainingTime, 40.f);
  ASSERT_TRUE(toTally());
  ASSERT_EQ(submissions().size(), 1u);
  // The time left gives 40 x 5 = 200 of the 1700, which would be missing had the quit emptied the
  // clock.
  EXPECT_TRUE(pdtest::holds(nlohmann::json::parse(submissions()[0]), {{"score", 1700}})) << submissions()[0];
}

TEST_F(MatchEnd, CancelledQuitClosesAndPlayGoesOn) {
  gm->ClickOnQuitButton();
  EXPECT_EQ(sound(1).size(), 1u);
  game->seconds(0.5);
  gm->ClickOnCancelQuitButton();
  EXPECT_EQ(sound(4).size(), 1u);
  EXPECT_EQ(at("anim", {{"object", "QuitPanel"}, {"state", "PopOut"}}).size(), 1u);
  // The panel stays up for about half a second while it closes: still there at 0.45 s, gone at
  // 0.55 s.
  game->seconds(0.45);
  EXPECT_TRUE(gm->QuitPanel->activeSelf());
  game->seconds(0.1);
  EXPECT_FALSE(gm->QuitPanel->activeSelf());
  const float left = GameManager::remainingTime;
  game->seconds(1);
  EXPECT_FALSE(GameManager::isGameFinished);
  EXPECT_LT(GameManager::remainingTime, left);
}

// The tally of the game scene presents its lines one by one, each with its sound, then counts up.
TEST_F(MatchEnd, TallyPresentsItsLinesOneByOneThenCountsUp) {
  GameManager::currentBalls = 0;
  GameManager::gameScore = 2500;
  ballInPlay();
  ballGone();
  // The loss outro starts at 0, so the tally is due at 3 s; marking there makes the times below
  // relative to the panel.
  until(3.0 + kFrame);
  ASSERT_TRUE(gm->gameoverPanel->activeSelf());
  mark();
  game->seconds(2.5);
  const auto lines = at("sfx", {{"id", 33}, {"volume", 0.3}});
  ASSERT_EQ(lines.size(), 4u);
  for (size_t i = 0; i < lines.size(); ++i) {
    // Lines are due at 0.5, 0.8, 1.1 and 1.4 s. The tolerance is two frames, since the mark itself
    // may lie a frame after the panel.
    EXPECT_NEAR(lines[i], 0.5 + 0.3 * double(i), 2 * kFrame);
    EXPECT_NEAR(shown("tallyLine" + std::to_string(i)).at(0), lines[i], 2 * kFrame);
  }
  ASSERT_EQ(sound(24).size(), 1u);
  EXPECT_GT(sound(24)[0], lines.back()) << "the count-up follows the last line";
  game->seconds(4);
  auto* final = gm->gameoverPanel->get<GameoverPanelController>()->finalScoreUI;
  EXPECT_EQ(final->text(), formatN0(gm->GetFinalScore()));
  EXPECT_EQ(sound(42).size(), 1u);
}

// A panel the player left open during the outro does not cover the tally: the last screen is
// on top, and its submit button takes the touch.
TEST_F(MatchEnd, TallyIsAboveThePanelsLeftOpen) {
  GameManager::currentBalls = 0;
  ballInPlay();
  ballGone();
  game->seconds(1);
  gm->ClickOnSettingsButton();
  gm->DisplayHelpPanel();
  gm->ClickOnQuitButton();
  ASSERT_TRUE(toTally());
  for (pd::GameObject* p : {gm->settingsPanel, gm->helpPanel, gm->QuitPanel}) ASSERT_TRUE(p->activeSelf());
  // Finds where the button is on the screen, so the raycast tests the spot a player would touch;
  // the front hit is the topmost object.
  const auto at = pd::locateButton(game->engine, "ClickOnSubmitButton", 0);
  ASSERT_TRUE(at);
  const auto hits = pd::raycastUi(game->engine, *at);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits.front().object->name(), "submitButton");
}

TEST_F(MatchEnd, MessagesUpWhenTheMatchEndsKeepTheirThreeSecondsBesideTheOutro) {
  gm->DisplayDynamicFeedback("Round Score: 90");
  gm->DisplayFeedback(feedback::kExtraBall);
  game->seconds(1);
  GameManager::currentBalls = 0;
  ballInPlay();
  ballGone();  // the loss outro
  EXPECT_TRUE(gm->loseOutroPanel->activeSelf());
  EXPECT_TRUE(at("anim", {{"object", "dynamicFeedbackPanel"}, {"state", "PopOut"}}).empty());
  // Both messages went up at 0 s and the loss came at 1 s: at 2.9 s they are still up, at 3.1 s
  // they are gone.
  game->seconds(1.9);
  EXPECT_TRUE(gm->feedback->dynamicFeedbackPanel->gameObject().activeSelf()) << "not cut short";
  EXPECT_TRUE(gm->feedback->availableFeedbacks[feedback::kExtraBall]->activeSelf());
  game->seconds(0.2);
  EXPECT_FALSE(gm->feedback->dynamicFeedbackPanel->gameObject().activeSelf());
  EXPECT_FALSE(gm->feedback->availableFeedbacks[feedback::kExtraBall]->activeSelf());
}

}  // namespace
