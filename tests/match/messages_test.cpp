/*
 * Checks what appears over a match: the feedback banner, the round-score text, and the settings,
 * help and quit panels. Messages adds these to a board; the tests trigger them, run the engine for
 * a stretch of time, then read which objects are active and which sounds and animations were
 * recorded. Several checks sit just before and just after a change is due, so altering one wait
 * shifts the later checks of that test.
 */
#include <gtest/gtest.h>

#include <functional>

#include "common/board.h"
#include "common/frames.h"
#include "match/dynamic_feedback.h"
#include "match/game_manager.h"
#include "platform/ui/widgets.h"
#include "scenes/ui_kit.h"
#include "ui/tutorial_controller.h"

using namespace pegdrop;

namespace {

// A board whose match has the banner and the three in-match panels.
struct Messages : pdtest::Board {
  DynamicFeedback* banner = nullptr;
  Messages() {
    pd::GameObject& b = e.create("dynamicFeedbackPanel");
    kit::animator(b);
    banner = &b.add<DynamicFeedback>();
    banner->feedbackText = &e.create("feedbackText", &b).add<pd::Text>();
    banner->feedbackBg = &b.add<pd::Image>();
    // Each background gets its own red value, 0.1 times its index, so a colour comparison tells
    // which one was picked: index 3 has 0.3, index 7 has 0.7. Match texts use index 7, so at least
    // eight are needed.
    for (int i = 0; i < 8; ++i)
      banner->availablePanelBgs.push_back({pd::Sprite{}, pd::Color{0.1f * float(i), 0, 0, 1}});
    b.setActive(false);
    gm->feedback->dynamicFeedbackPanel = banner;
    for (pd::GameObject** panel : {&gm->settingsPanel, &gm->helpPanel, &gm->QuitPanel}) {
      *panel = &e.create("panel");
      kit::animator(**panel);
      (*panel)->setActive(false);
    }
    gm->helpPanel->add<TutorialController>();
  }
  bool bannerUp() { return banner->gameObject().activeSelf(); }
  int sound(int id) { return count("sfx", {{"id", id}}); }
};

TEST(Banner, TransparentBlackStandsForWhite) {
  struct Case {
    pd::Color asked, shown;
  } cases[] = {
      {{0, 0, 0, 0}, {1, 1, 1, 1}},
      {{0, 0, 0, 1e-6f}, {1, 1, 1, 1}},  // within the tolerance of "equal"
      {{0, 0, 0, 0.01f}, {0, 0, 0, 0.01f}},
      {{1, 0.2f, 0.2f, 1}, {1, 0.2f, 0.2f, 1}},
  };
  for (const Case& c : cases) {
    Messages m;
    m.banner->DisplayDynamicFeedback("hello", c.asked, 3);
    EXPECT_EQ(m.banner->feedbackText->text(), "hello");
    EXPECT_EQ(m.banner->feedbackText->color, c.shown) << c.asked.a;
    EXPECT_EQ(m.banner->feedbackBg->color, m.banner->availablePanelBgs[3].color);
  }
}

// Times count from the first request: no PopOut at 2.45 s, one at 2.55 s, banner down by 3.05 s.
// The second request comes at 1 s; if it restarted the wait, PopOut would not come before about
// 3.5 s.
TEST(Banner, MatchTextsAreWhiteOnBackgroundSevenAndARequestWhileUpIsDropped) {
  Messages m;
  m.gm->DisplayDynamicFeedback("Round Score: 90");
  EXPECT_TRUE(m.bannerUp());
  EXPECT_EQ(m.banner->feedbackText->color, (pd::Color{1, 1, 1, 1}));
  EXPECT_EQ(m.banner->feedbackBg->color, m.banner->availablePanelBgs[7].color);
  pdtest::runSeconds(m.e, 1);
  m.gm->DisplayDynamicFeedback("Only usable after the ball is shot");
  EXPECT_EQ(m.banner->feedbackText->text(), "Round Score: 90") << "dropped, not queued";
  pdtest::runSeconds(m.e, 1.45);
  EXPECT_EQ(m.count("anim", {{"state", "PopOut"}}), 0);
  pdtest::runSeconds(m.e, 0.1);
  EXPECT_EQ(m.count("anim", {{"state", "PopOut"}}), 1) << "2.5 s after the first request";
  pdtest::runSeconds(m.e, 0.5);
  EXPECT_FALSE(m.bannerUp());
  EXPECT_EQ(m.count("text", "Only usable"), 0);
  m.gm->DisplayDynamicFeedback("3 balls remaining!");
  EXPECT_EQ(m.banner->feedbackText->text(), "3 balls remaining!");
}

TEST(RoundScoreBanner, OnlyForAShotThatScoredBeforeTheEnd) {
  struct Case {
    float score;
    bool finished;
    const char* banner;
  } cases[] = {{12345, false, "Round Score: 12,345"}, {0, false, ""}, {90, true, ""}};
  for (const Case& c : cases) {
    Messages m;
    // Both values are static and outlive a board, so each case sets them itself after building its
    // own.
    GameManager::roundScore = c.score;
    GameManager::isGameFinished = c.finished;
    m.gm->ResetRoundData();
    // The text is due half a second after the reset, so 0.55 s is just past it. For the cases
    // without a text, the same wait shows that none comes late.
    pdtest::runSeconds(m.e, 0.55);
    EXPECT_EQ(m.bannerUp(), *c.banner != 0) << c.score;
    EXPECT_EQ(m.banner->feedbackText->text(), c.banner);
  }
}

TEST(InMatchPanels, OpenWithTheirSoundAndCloseHalfASecondAfterPoppingOut) {
  Messages m;
  m.gm->ClickOnSettingsButton();
  EXPECT_TRUE(m.gm->settingsPanel->activeSelf());
  EXPECT_EQ(m.sound(1), 1);
  m.gm->ClickOnCloseSettingsPanel();
  EXPECT_EQ(m.sound(4), 1);
  pdtest::runSeconds(m.e, 0.45);
  EXPECT_TRUE(m.gm->settingsPanel->activeSelf());
  pdtest::runSeconds(m.e, 0.1);
  EXPECT_FALSE(m.gm->settingsPanel->activeSelf());

  m.gm->DisplayHelpPanel();
  EXPECT_TRUE(m.gm->helpPanel->activeSelf());
  EXPECT_EQ(m.sound(1), 1) << "the help opens without a sound";
  EXPECT_EQ(m.count("anim", {{"state", "PopIn"}}), 2);

  m.gm->ClickOnSettingsButton();
  m.gm->ClickOnQuitButton();
  m.gm->ClickOnConfirmQuitButton();
  EXPECT_FALSE(m.gm->QuitPanel->activeSelf()) << "both at once, without popping out";
  EXPECT_FALSE(m.gm->settingsPanel->activeSelf());
  // Confirming does not finish the match itself: it cuts the clock to 0.1 s, and the end follows
  // once play runs.
  EXPECT_FLOAT_EQ(GameManager::remainingTime, 0.1f);
}

// A panel opened again while it pops out stays open: its pending close no longer applies.
TEST(InMatchPanels, ReopenedWhilePoppingOutStaysOpen) {
  Messages m;
  auto* slides = m.gm->helpPanel->get<TutorialController>();
  struct Case {
    const char* name;
    pd::GameObject* panel;
    std::function<void()> open, close;
  } cases[] = {
      {"settings", m.gm->settingsPanel, [&] { m.gm->ClickOnSettingsButton(); },
       [&] { m.gm->ClickOnCloseSettingsPanel(); }},
      {"help", m.gm->helpPanel, [&] { m.gm->DisplayHelpPanel(); },
       [&] { slides->ClickOnCloseTutorialButton(); }},
      {"quit", m.gm->QuitPanel, [&] { m.gm->ClickOnQuitButton(); }, [&] { m.gm->ClickOnCancelQuitButton(); }},
  };
  // Each panel is reopened 0.3 s into a close that is due at 0.5 s, and the 1 s run passes that
  // moment. The second close shows that dropping the first one does not block later ones.
  for (const Case& c : cases) {
    c.open();
    c.close();
    pdtest::runSeconds(m.e, 0.3);
    c.open();
    pdtest::runSeconds(m.e, 1);
    EXPECT_TRUE(c.panel->activeSelf()) << c.name;
    c.close();
    pdtest::runSeconds(m.e, 1);
    EXPECT_FALSE(c.panel->activeSelf()) << c.name << " still closes";
  }
}

// Two panels close and reopen together, so each pending close has to be dropped for its own panel,
// whatever the other one does. They reopen at 0.2 s, and the 1 s run takes both past 0.5 s.
TEST(InMatchPanels, AReopenedPanelStaysOpenWhenItsEarlierCloseFallsDue) {
  Messages m;
  m.gm->ClickOnSettingsButton();
  m.gm->ClickOnQuitButton();
  m.gm->ClickOnCloseSettingsPanel();
  m.gm->ClickOnCancelQuitButton();
  pdtest::runSeconds(m.e, 0.2);
  m.gm->ClickOnSettingsButton();
  m.gm->ClickOnQuitButton();
  pdtest::runSeconds(m.e, 1);
  EXPECT_TRUE(m.gm->settingsPanel->activeSelf());
  EXPECT_TRUE(m.gm->QuitPanel->activeSelf());
}

TEST(InMatchPanels, QuitDuringTheCountdownTakesEffectOnTheFirstFrameOfPlay) {
  Messages m;
  m.gm->ClickOnConfirmQuitButton();
  pdtest::runSeconds(m.e, 1);
  EXPECT_FALSE(GameManager::isGameFinished);
  // While this flag is false the 0.1 s left on the clock is not used up, even over a full second.
  GameManager::isGameStarted = true;
  pdtest::runFrames(m.e, 1);
  EXPECT_TRUE(GameManager::isGameFinished);
  EXPECT_EQ(m.sound(51), 1);
  EXPECT_EQ(m.sound(50), 0);
}

}  // namespace
