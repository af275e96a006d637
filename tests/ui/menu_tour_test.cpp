// A player's visit, as a headless script drives it: the help, the settings, a match in the
// platform and the way back to the menu.
#include <gtest/gtest.h>

#include "platform/host/script.h"
#include "ui/menu_run.h"

namespace {

constexpr const char* kTour = R"(wait 0.5
click DisplayHelpPanel
wait 0.5
click RightLeftNavigation(true)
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
click CloseSettingsPanel
wait 0.6
click ClickOnPlayButton
wait 2
click ClickOnPlayMatch
wait 3.5
aim -70
tap 270 560
wait 6
platform exit
wait 1
)";

TEST(MenuTour, AScriptReadsTheHelpOpensTheSettingsPlaysAMatchAndComesBack) {
  pdtest::MenuRun run;
  ASSERT_TRUE(run.start());
  pd::Script script;
  ASSERT_FALSE(pd::parseScript(kTour, script));
  pd::ScriptRunner runner(std::move(script), run.engine);
  std::vector<pd::InputEvent> events;
  std::vector<std::string> scenes;
  while (runner.beforeFrame(events)) {
    run.engine.frame(events, pdtest::kFrame);
    events.clear();
    if (scenes.empty() || scenes.back() != run.engine.sceneName()) scenes.push_back(run.engine.sceneName());
  }
  EXPECT_EQ(scenes, (std::vector<std::string>{"Init", "Menu", "Platform", "Game", "Menu"}));
  EXPECT_EQ(run.count("text", R"("object":"paginationUI","text":"3 / 6")"), 1) << "a button, then a swipe";
  EXPECT_EQ(run.count("anim", R"("object":"settingsPanel","state":"PopIn")"), 1);
  EXPECT_GE(run.count("spawn", R"("tag":"Ball")"), 1) << "a ball was fired in the match";
  for (const pd::LogEntry& l : run.engine.log().entries())
    EXPECT_EQ(l.text.find("not available yet"), std::string::npos) << l.text;
  EXPECT_TRUE(run.shown("menuButtonsGroup"));
  EXPECT_TRUE(run.press("ClickOnPlayButton")) << "play works again";
}

}  // namespace
