/*
 * Drives the help panel with presses and swipes and checks what the player gets: the page label,
 * the one visible slide, the buttons that react and the sounds. The paging tests reach the panel
 * through the opened menu and call openHelp first; the last two tests build panels of their own on
 * a separate canvas. Sounds add up over the whole run, so a test that looks at a single action
 * takes the count before it and compares the difference.
 */
#include "ui/tutorial_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/sound_numbers.h"
#include "platform/ui/widgets.h"
#include "scenes/help_panel.h"
#include "scenes/ui_kit.h"
#include "ui/menu_controller.h"
#include "ui/menu_run.h"

namespace {

namespace sfx = pegdrop::sfx;

using pegdrop::MenuController;
using pegdrop::TutorialController;

// The help panel of the menu, as the player reaches it.
struct Tutorial : ::testing::Test {
  pdtest::MenuRun run;
  TutorialController* tutorial = nullptr;

  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests use the tutorial
    // pointer without a null check.
    ASSERT_TRUE(run.open());
    tutorial = MenuController::instance->helpPanel->get<TutorialController>();
    ASSERT_NE(tutorial, nullptr);
  }
  void openHelp() {
    ASSERT_TRUE(run.press("DisplayHelpPanel"));
    run.seconds(0.4);
  }
  void next(int times = 1) {
    for (int i = 0; i < times; ++i) ASSERT_TRUE(run.press("ClickOnNextButton"));
  }
  std::string page() const { return tutorial->paginationUI->text(); }
  /// The one slide shown, or -1 when none or several are.
  int shownSlide() const {
    // activeInHierarchy asks the parents too, so a closed panel gives -1 even while a slide's own
    // flag is on.
    int shown = -1;
    for (size_t i = 0; i < tutorial->availableTutorialSlides.size(); ++i)
      if (tutorial->availableTutorialSlides[i]->activeInHierarchy()) {
        if (shown >= 0) return -1;
        shown = int(i);
      }
    return shown;
  }
  static bool reacts(const pd::GameObject* b) { return b->get<pd::Button>()->isInteractable(); }
};

TEST_F(Tutorial, OpensAtTheFirstSlideAndPagesByTheButtonsUpToTheLast) {
  openHelp();
  EXPECT_EQ(run.sounds(sfx::kClick), 1) << "the opening press plays its sound; its release is no swipe";
  EXPECT_EQ(page(), "1 / 6");
  EXPECT_EQ(shownSlide(), 0);
  EXPECT_FALSE(reacts(tutorial->previousButton));
  EXPECT_TRUE(reacts(tutorial->nextButton));
  // The sixth slide is five presses from the first; with the opening press that makes the six
  // clicks counted below.
  next(5);
  EXPECT_EQ(page(), "6 / 6");
  EXPECT_EQ(shownSlide(), 5);
  EXPECT_TRUE(reacts(tutorial->previousButton));
  EXPECT_FALSE(reacts(tutorial->nextButton));
  EXPECT_EQ(run.sounds(sfx::kClick), 6);
}

TEST_F(Tutorial, ASwipePastEitherEndOnlySounds) {
  openHelp();
  run.swipe(200, 400);  // towards the previous slide, on the first
  EXPECT_EQ(page(), "1 / 6");
  EXPECT_EQ(shownSlide(), 0);
  next(5);
  // Taken after the paging, so the difference is the sound of the swipe alone.
  const int before = run.sounds(sfx::kClick);
  run.swipe(400, 200);  // towards the next slide, on the last
  EXPECT_EQ(page(), "6 / 6");
  EXPECT_EQ(shownSlide(), 5);
  EXPECT_EQ(run.sounds(sfx::kClick), before + 1);
  EXPECT_FALSE(reacts(tutorial->nextButton));
}

TEST_F(Tutorial, ASwipeOfAHundredPixelsPagesAndNinetyNineDoesNot) {
  struct Case {
    float from, to;
    const char* page;
    int sounds;
  } cases[] = {
      {300, 200, "3 / 6", 1},  // to the left: the next slide
      {300, 201, "2 / 6", 0},
      {200, 300, "1 / 6", 1},  // to the right: the previous slide
      {201, 300, "2 / 6", 0},
  };
  openHelp();
  next();
  for (const Case& c : cases) {
    // Each case starts from page 2, where both directions have a slide to go to; the steps after
    // the checks lead back here for the next case.
    ASSERT_EQ(page(), "2 / 6");
    const int before = run.sounds(sfx::kClick);
    run.swipe(c.from, c.to);
    EXPECT_EQ(page(), c.page) << c.from << " -> " << c.to;
    EXPECT_EQ(run.sounds(sfx::kClick), before + c.sounds) << c.from << " -> " << c.to;
    if (page() == "3 / 6") {
      ASSERT_TRUE(run.press("ClickOnPreviousButton"));
    }
    if (page() == "1 / 6") next();
  }
}

TEST_F(Tutorial, OneSlideHidesBothButtonsAndSwipesOnlySound) {
  // Cut before the panel opens, so it comes up with one slide; shownSlide then looks at that one
  // only.
  tutorial->availableTutorialSlides.resize(1);
  openHelp();
  EXPECT_EQ(page(), "1 / 1");
  EXPECT_FALSE(tutorial->nextButton->activeSelf());
  EXPECT_FALSE(tutorial->previousButton->activeSelf());
  const int before = run.sounds(sfx::kClick);
  run.swipe(400, 200);
  run.swipe(200, 400);
  EXPECT_EQ(page(), "1 / 1");
  EXPECT_EQ(shownSlide(), 0);
  EXPECT_EQ(run.sounds(sfx::kClick), before + 2);
}

TEST_F(Tutorial, PagingWorksWithoutAPageIndicator) {
  // Kept aside to be read at the end; page() goes through paginationUI and cannot be used once
  // that is null.
  pd::Text* indicator = tutorial->paginationUI;
  tutorial->paginationUI = nullptr;
  openHelp();
  next();
  run.swipe(400, 200);
  // Index 2 is the third slide: one step by the button and one by the swipe of 200 pixels.
  EXPECT_EQ(shownSlide(), 2);
  EXPECT_TRUE(reacts(tutorial->previousButton));
  EXPECT_EQ(indicator->text(), "") << "nothing writes a label that is not configured";
}

TEST_F(Tutorial, ReopeningStartsAgainAtTheFirstSlide) {
  openHelp();
  next(2);
  ASSERT_EQ(page(), "3 / 6");
  ASSERT_TRUE(run.press("CloseHelpPanel"));
  // Longer than the 0.5 s after which HideHelpPanel switches the panel off, so the second opening
  // is a fresh activation.
  run.seconds(0.6);
  ASSERT_FALSE(run.shown("helpPanel"));
  openHelp();
  EXPECT_EQ(page(), "1 / 6");
  EXPECT_EQ(shownSlide(), 0);
  EXPECT_FALSE(reacts(tutorial->previousButton));
}

// The match's help panel has no close handler of its own: the tutorial closes itself.
TEST_F(Tutorial, ThePanelClosesItselfWhenNoCloseHandlerIsGiven) {
  pd::GameObject& canvas = pegdrop::kit::canvas(run.engine, "MatchOverlay", 20);
  pd::GameObject& panel = pegdrop::buildHelpPanel(canvas);
  panel.setActive(true);
  run.frames(2);
  const int before = run.sounds(sfx::kClose);
  ASSERT_TRUE(run.press("ClickOnCloseTutorialButton"));
  EXPECT_EQ(run.sounds(sfx::kClose), before + 1);
  EXPECT_EQ(run.count("anim", {{"state", "PopOut"}}), 1);
  // The two checks, 0.4 s and 0.6 s after the press, lie on either side of the moment of hiding.
  run.seconds(0.4);
  EXPECT_TRUE(panel.activeSelf()) << "it stays through its closing animation";
  run.seconds(0.2);
  EXPECT_FALSE(panel.activeSelf());
}

// The slides teach the hands the player has: a desktop's keys and mouse, or a phone's finger.
TEST_F(Tutorial, TheSlidesNameTheKeysWhereThereIsAKeyboard) {
  struct Case {
    bool keyboard;
    std::vector<const char*> says, never;
  };
  const Case table[] = {
      {true, {"arrow keys", "Space", "Escape", "Drag", "Click"}, {"Swipe", "Tap", "finger"}},
      {false, {"Swipe", "Tap", "finger"}, {"arrow", "Space", "Escape", "Click"}},
  };
  pd::GameObject& canvas = pegdrop::kit::canvas(run.engine, "MatchOverlay", 20);
  for (const Case& c : table) {
    // Set before the panel is built: no frame runs before the words are read, so they must be
    // right from the start.
    run.engine.input().setKeyboard(c.keyboard);
    const auto* help = pegdrop::buildHelpPanel(canvas).get<TutorialController>();
    std::string words;
    // The line break keeps the end of one slide and the start of the next from forming a searched
    // word together.
    for (const pd::GameObject* slide : help->availableTutorialSlides)
      words += slide->findChild("words")->get<pd::Text>()->text() + "\n";
    for (const char* w : c.says) EXPECT_NE(words.find(w), std::string::npos) << c.keyboard << ": " << w;
    for (const char* w : c.never) EXPECT_EQ(words.find(w), std::string::npos) << c.keyboard << ": " << w;
  }
}

}  // namespace
