#include <gtest/gtest.h>

#include "common/game_run.h"

namespace {

using K = pd::InputEvent::Kind;

int countLines(const pd::Engine& e, const std::string& event, const std::string& piece) {
  int n = 0;
  for (const std::string& l : e.trace().linesOf(event)) n += l.find(piece) != std::string::npos;
  return n;
}

// Presses the play button twice through the pointer, as a player would.
TEST(Menu, ADoublePressPlaysTheSoundOnceAndLaunchesThePlatformOnce) {
  pdtest::GameRun run;
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.until("Menu"));
  run.frames(2);
  auto at = run.engine.automation().locateButton("ClickOnPlayButton", 0);
  ASSERT_TRUE(at);
  for (int i = 0; i < 2; ++i) {
    run.engine.frame({{K::MouseDown, 0, *at, {}}}, pdtest::kFrame);
    run.engine.frame({{K::MouseUp, 0, *at, {}}}, pdtest::kFrame);
  }
  EXPECT_NE(run.engine.find("loadingGroup"), nullptr) << "the loading indicator shows";
  run.seconds(1.4);
  EXPECT_EQ(countLines(run.engine, "platform", "\"op\":\"launch\""), 0) << "the launch waits 1.5 s";
  run.seconds(0.2);
  EXPECT_EQ(countLines(run.engine, "sfx", "\"id\":47,"), 1);
  EXPECT_EQ(countLines(run.engine, "platform", "\"op\":\"launch\""), 1);
}

}  // namespace
