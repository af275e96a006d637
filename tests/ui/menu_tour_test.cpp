// A player's visit, as a headless script drives it: the help, the settings, a match in the
// platform to its submitted score, and the way back to the menu through the platform's screens.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "platform/host/script.h"
#include "platform/ui/canvas.h"
#include "ui/menu_controller.h"
#include "ui/menu_run.h"

namespace {

// The waits follow the delays they cover: 0.6 s outlasts the 0.5 s before a closed panel is
// hidden, and 2 s the 1.5 s launch delay. The touch travels 150 pixels to the left, past the 100
// that a swipe needs. The test fills in {x} and {y}, so a further brace in this text would be read
// as a format field.
constexpr const char* kTour = R"(click DisplayHelpPanel
wait 0.5
click ClickOnNextButton
frames 2
touch down 400 480
frames 1
touch move 250 480
frames 1
touch up 250 480
frames 2
click CloseHelpPanel
wait 0.6
click DisplaySettingsPanel
wait 0.5
mouse down {x} {y}
frames 1
mouse up {x} {y}
click ClickOnHapticButton
wait 0.3
click CloseSettingsPanel
wait 0.6
click ClickOnPlayButton
wait 2
click ClickOnPlayMatch
wait 3.5
aim -70
tap 270 560
wait 6
click ClickOnQuitButton
wait 0.5
click ClickOnConfirmQuitButton
wait 8
click ClickOnSubmitButton
wait 3
click ClickOnContinue
wait 1
click ClickOnLeave
wait 1
)";

TEST(MenuTour, AScriptReadsTheHelpChangesTheSettingsPlaysAMatchAndComesBack) {
  pdtest::MenuRun run;
  ASSERT_TRUE(run.open());
  // Three quarters along the music slider.
  pd::GameObject* slider = pegdrop::MenuController::instance->settingsPanel->findInTree("musicSlider");
  ASSERT_NE(slider, nullptr);
  // Measured before the tour, because the script text needs the numbers: a slider from x 100 to
  // 300 is pressed at 250.
  const pd::Rect r = pd::screenRect(*slider);
  const pd::Vec2 at{r.min.x + 0.75f * r.size().x, r.center().y};
  pd::Script script;
  ASSERT_FALSE(pd::parseScript(fmt::format(kTour, fmt::arg("x", at.x), fmt::arg("y", at.y)), script));
  pd::ScriptRunner runner(std::move(script), run.engine);
  std::vector<pd::InputEvent> events;
  std::vector<std::string> scenes{run.engine.sceneName()};
  while (runner.beforeFrame(events)) {
    run.engine.frame(events, pdtest::kFrame);
    events.clear();
    // A name is noted only when it changes; the list already holds the scene from before the first
    // frame.
    if (scenes.back() != run.engine.sceneName()) scenes.push_back(run.engine.sceneName());
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"Menu", "Platform", "Game", "Platform", "Menu"}));
  // The button leads to page 2 and the swipe on to page 3, so this label is written once.
  EXPECT_EQ(run.count("text", {{"object", "paginationUI"}, {"text", "3 / 6"}}), 1) << "a button, then a swipe";
  EXPECT_NEAR(run.engine.prefs().getFloat("MusicVolume"), 0.75f, 0.05f);
  EXPECT_EQ(run.engine.prefs().getInt("IsHapticEnabled"), 0);
  EXPECT_GE(run.count("spawn", {{"tag", "Ball"}}), 1) << "a ball was fired in the match";
  EXPECT_EQ(run.count("platform", {{"op", "submit"}}), 1);
  EXPECT_EQ(run.count("platform", {{"op", "success"}}), 1);
  for (const pd::LogEntry& l : run.engine.log().entries())
    EXPECT_NE(l.level, pd::LogLevel::Warning) << "every command reached its button: " << l.text;
  EXPECT_TRUE(run.shown("menuButtonsGroup"));
  // ClickOnPlayButton switches its button off for the rest of a visit, so this press needs a menu
  // made anew.
  EXPECT_TRUE(run.press("ClickOnPlayButton")) << "play works again";
}

}  // namespace
