/*
 * Plays the menu of the whole game through pointer input and checks what follows in the trace, the
 * log and the scene's objects. Each test boots its own run, waits until the menu stands, finds
 * buttons by the method they are bound to and then lets game time pass. Counts of trace events are
 * totals since that boot, so a second press raises a count to 2. Delays are checked from both
 * sides, once shortly before they end and once shortly after.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "common/trace_events.h"
#include "audio/orvel_audio_manager.h"
#include "core/sound_numbers.h"
#include "platform/links/links.h"
#include "platform/tournament/tournament.h"
#include "platform/ui/widgets.h"
#include "ui/menu_controller.h"
#include "ui/menu_run.h"

namespace {

namespace sfx = pegdrop::sfx;

using K = pd::InputEvent::Kind;
using pegdrop::MenuController;

// The counterpart of MenuRun::count for a test that holds a plain GameRun.
int countLines(const pd::Engine& e, const std::string& event, const nlohmann::json& fields) {
  return pdtest::countWhere(e.trace().linesOf(event), fields);
}

// Presses the play button twice through the pointer, as a player would.
TEST(Menu, ADoublePressPlaysTheSoundOnceAndLaunchesThePlatformOnce) {
  pdtest::GameRun run;
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.until("Menu"));
  run.frames(2);
  // Located once, before the first press, so that the second press hits the same point whatever
  // the first one has changed on screen.
  auto at = run.engine.automation().locateButton("ClickOnPlayButton", 0);
  ASSERT_TRUE(at);
  for (int i = 0; i < 2; ++i) {
    run.engine.frame({{K::MouseDown, 0, *at, {}}}, pdtest::kFrame);
    run.engine.frame({{K::MouseUp, 0, *at, {}}}, pdtest::kFrame);
  }
  EXPECT_NE(run.engine.find("loadingGroup"), nullptr) << "the loading indicator shows";
  // 1.4 s falls short of the 1.5 s delay, and the further 0.2 s passes it. The frames of the
  // presses add a little to both.
  run.seconds(1.4);
  EXPECT_EQ(countLines(run.engine, "platform", {{"op", "launch"}}), 0) << "the launch waits 1.5 s";
  run.seconds(0.2);
  EXPECT_EQ(countLines(run.engine, "sfx", {{"id", 47}}), 1);
  // By now a launch from either press would be due, so a count of 1 shows that the second press
  // started none.
  EXPECT_EQ(countLines(run.engine, "platform", {{"op", "launch"}}), 1);
}

TEST(Menu, PanelsOpenWithSoundOneAndAreHiddenHalfASecondAfterTheirCloseWithSoundFour) {
  struct Case {
    const char *display, *close, *panel;
  } cases[] = {{"DisplaySettingsPanel", "CloseSettingsPanel", "settingsPanel"},
               {"DisplayHelpPanel", "CloseHelpPanel", "helpPanel"}};
  for (const Case& c : cases) {
    // A new run per panel, so that the counts of sounds and animations start from zero.
    pdtest::MenuRun run;
    ASSERT_TRUE(run.open());
    EXPECT_FALSE(run.shown(c.panel));
    ASSERT_TRUE(run.press(c.display));
    EXPECT_TRUE(run.shown(c.panel));
    EXPECT_EQ(run.sounds(sfx::kClick), 1) << c.panel;
    EXPECT_EQ(run.count("anim", {{"object", c.panel}, {"state", "PopIn"}}), 1);
    run.seconds(0.4);
    ASSERT_TRUE(run.press(c.close));
    EXPECT_EQ(run.sounds(sfx::kClose), 1) << c.panel;
    EXPECT_EQ(run.count("anim", {{"object", c.panel}, {"state", "PopOut"}}), 1);
    // 0.4 s after the close the panel must still be there, and at 0.6 s it must be gone, which
    // brackets the half second.
    run.seconds(0.4);
    EXPECT_TRUE(run.shown(c.panel)) << "still closing";
    run.seconds(0.2);
    EXPECT_FALSE(run.shown(c.panel));
    EXPECT_TRUE(run.shown("menuButtonsGroup"));
    EXPECT_EQ(run.engine.sceneName(), "Menu");
  }
}

TEST(Menu, ReturningFromThePlatformBringsBackAWorkingPlayButtonAndTheStoredMusicVolume) {
  pdtest::MenuRun run;
  ASSERT_TRUE(run.open());
  // Stored as 0.6 while the live volume is later forced to 0.15. The two differ so that the check
  // after the return can tell a restored volume from one left as it was.
  run.engine.prefs().setFloat("MusicVolume", 0.6f);
  ASSERT_TRUE(run.press("ClickOnPlayButton"));
  ASSERT_TRUE(run.until(pd::Tournament::kScene, 3));
  auto& platform = *run.engine.service<pd::Tournament>();
  ASSERT_TRUE(platform.beginMatch());
  ASSERT_TRUE(run.until("Game", 1));
  run.frames(2);
  // Used again after the menu has come back, so this object has to outlive the change of scene.
  auto& music = *pegdrop::OrvelAudioManager::instance;
  music.ForceUpdateMusicVolume(0.15f);  // as the end of a match does
  ASSERT_FLOAT_EQ(music.musicAso->volume(), 0.15f);
  ASSERT_TRUE(platform.raise(pd::PlatformEvent::PlatformExits));
  ASSERT_TRUE(run.until("Menu", 1));
  run.frames(2);
  EXPECT_FLOAT_EQ(music.musicAso->volume(), 0.6f);
  EXPECT_TRUE(run.shown("menuButtonsGroup"));
  EXPECT_FALSE(run.shown("loadingGroup"));
  ASSERT_TRUE(run.press("ClickOnPlayButton"));
  run.seconds(1.6);
  // One press before the match and one after it. A play button still blocked from the first launch
  // would leave both counts at 1.
  EXPECT_EQ(run.sounds(sfx::kPlayButton), 2);
  EXPECT_EQ(run.count("platform", {{"op", "launch"}}), 2);
}

TEST(Menu, TheCommunityButtonOpensTheConfiguredLinkAndLeavesTheMenuAsItWas) {
  pdtest::MenuRun run;
  // Set before open(), which boots the game.
  run.options.communityUrl = "https://example.org/players?from=menu";
  ASSERT_TRUE(run.open());
  ASSERT_TRUE(run.press("ClickOnCommunityButton"));
  EXPECT_EQ(run.sounds(sfx::kClick), 1);
  EXPECT_EQ(run.count("link", {{"url", "https://example.org/players?from=menu"}, {"opened", true}}), 1);
  // Gives a delayed change of scene or panel time to happen before the menu is checked.
  run.seconds(1);
  EXPECT_EQ(run.engine.sceneName(), "Menu");
  EXPECT_TRUE(run.shown("menuButtonsGroup"));
  for (const char* hidden : {"settingsPanel", "helpPanel", "loadingGroup"}) EXPECT_FALSE(run.shown(hidden));
  EXPECT_TRUE(MenuController::instance->playButton->get<pd::Button>()->isInteractable());
}

TEST(Menu, ALinkThatFailsToOpenSaysSoOnScreenAndInTheLog) {
  pdtest::MenuRun run;
  ASSERT_TRUE(run.open());
  pd::Engine& e = run.engine;
  // Puts in a link service whose opener reports a failure; the returned string is the reason
  // expected in the log line below.
  e.provide(std::make_unique<pd::Links>(e.log(), e.trace(), e.prefs(), "",
                                        [](const std::string&) { return std::string("no browser here"); }));
  pd::Text* said = MenuController::instance->linkFailedUI;
  ASSERT_NE(said, nullptr);
  // The text object exists from the start and is hidden by its alpha alone, so the test reads the
  // colour instead of looking for the object.
  EXPECT_EQ(said->color.a, 0.f);
  ASSERT_TRUE(run.press("ClickOnCommunityButton"));
  run.frames(1);
  EXPECT_EQ(run.count("link", {{"opened", false}}), 1);
  EXPECT_TRUE(e.log().contains("The link https://pegdrop.example.org/community could not be opened: no browser here"));
  EXPECT_EQ(said->color.a, 1.f);
  // 0.1 s beyond the display time, so that the last frame of the message has passed.
  run.seconds(MenuController::kLinkFailedSeconds + 0.1);
  EXPECT_EQ(said->color.a, 0.f);
}

}  // namespace
