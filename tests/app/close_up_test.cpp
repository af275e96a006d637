/*
 * Plays one match in this process on a level file the test writes itself, going from the menu
 * through the platform to the game scene. It fires a single shot at a fixed angle, lets the game
 * run on, and then reads the order of the time scale and physics step events from the engine's
 * trace.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <fstream>

#include "common/game_run.h"
#include "common/temp_dir.h"
#include "common/trace_events.h"
#include "match/game_manager.h"
#include "platform/tournament/tournament.h"

namespace {

// A whole match on a board with one orange peg: a shot that passes it slows the game for the
// close-up and gives normal time and the normal physics step back afterwards.
TEST(CloseUp, AShotNearTheLastOrangePegSlowsTheGameAndRestoresIt) {
  pdtest::TempDir dir;
  const std::string level = dir / "last-orange.json";
  std::ofstream(level) << R"({"name": "Last orange", "pegs": [
      {"x": 0.5, "y": 0.0, "kind": "Orange"}, {"x": -0.5, "y": 1.5, "kind": "Normal"},
      {"x": -0.4, "y": -2.0, "kind": "Normal"}]})";
  pdtest::GameRun run(3);
  run.options.level = level;
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.until("Menu"));
  auto* platform = run.engine.service<pd::Tournament>();
  ASSERT_TRUE(platform->launch());
  run.frames(1);
  ASSERT_TRUE(platform->beginMatch());
  ASSERT_TRUE(run.until("Game", 1));
  run.seconds(3);
  ASSERT_TRUE(pegdrop::GameManager::isGameStarted);
  ASSERT_EQ(pegdrop::GameManager::totalOrangePegsInLevel, 1);

  (*run.engine.automation().find("aim"))({"-84"});
  using K = pd::InputEvent::Kind;
  // Press and release are at the same point in separate frames, so there is no drag between them.
  run.engine.frame({{K::TouchDown, 0, {270, 700}, {}}}, pdtest::kFrame);
  run.engine.frame({{K::TouchUp, 0, {270, 700}, {}}}, pdtest::kFrame);
  run.seconds(6);

  std::vector<std::string> changes;
  for (const pdtest::TraceEvent& e : pdtest::parseTrace(run.engine.trace().lines()))
    for (const char* event : {"timescale", "physicsstep"})
      if (pdtest::holds(e, {{"event", event}})) changes.push_back(fmt::format("{}:{}", event, e["value"].dump()));
  // The whole list is compared, so a second slowdown or a missing restore fails too. Time scale
  // over physics step stays the same throughout: 0.1 / 0.001 and 1 / 0.01 are both 100.
  EXPECT_EQ(changes,
            (std::vector<std::string>{"timescale:0.1", "physicsstep:0.001", "timescale:1", "physicsstep:0.01"}));
}

}  // namespace
