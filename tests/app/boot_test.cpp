/*
 * Boots the game in this process and steps it frame by frame, then checks which scene is current,
 * what the log holds and how many objects carry the music tag. The routing test raises events on
 * the engine's tournament service and reads the log before and after the frames that carry out the
 * load. The determinism test instead starts the built program twice with one seed and compares the
 * two trace files as text.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/game_run.h"
#include "common/temp_dir.h"
#include "common/trace_events.h"
#include "platform/tournament/tournament.h"

namespace {

using pdtest::GameRun;

TEST(Boot, ColdStartAnnouncesItselfAndReachesTheMenuAfterTwoHundredthsOfASecond) {
  GameRun run;
  ASSERT_TRUE(run.start());
  EXPECT_TRUE(run.engine.log().contains("<b>LOADED INIT BOOTSTRAP!</b>"));
  EXPECT_EQ(run.engine.sceneName(), "Init");
  ASSERT_TRUE(run.until("Menu", 1));
  // The wait begins in the first frame, so the load lands within two frames after 0.02 s.
  EXPECT_GE(run.engine.time().time(), 0.02);
  EXPECT_LE(run.engine.time().time(), 0.02 + 3 * pdtest::kFrame);
  EXPECT_NE(run.engine.findWithTag("MusicPlayer"), nullptr);
}

TEST(Boot, OpeningALaterSceneFirstGoesThroughTheBootSceneOnce) {
  for (const char* first : {"Menu", "Game"}) {
    GameRun run;
    ASSERT_TRUE(run.start(first));
    run.seconds(0.5);
    EXPECT_EQ(run.engine.sceneName(), "Menu") << first;
    EXPECT_EQ(run.engine.log().count("<b>LOADED INIT BOOTSTRAP!</b>"), 1) << first;
    // One is the exact count wanted: none would mean the boot scene was passed over, two that it
    // ran again on the way to the menu.
    EXPECT_EQ(run.engine.findAllWithTag("MusicPlayer").size(), 1u) << first;
  }
}

TEST(Routing, PlatformEventsLogTheirLineBeforeTheSceneLoads) {
  GameRun run;
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.until("Menu"));
  auto& platform = *run.engine.service<pd::Tournament>();
  ASSERT_TRUE(platform.launch());
  run.frames(2);

  ASSERT_TRUE(platform.raise(pd::PlatformEvent::MatchBegins));
  // No frame runs between raise and these checks, so the line must be written inside raise itself,
  // while the scene change waits for the frames that follow.
  EXPECT_TRUE(run.engine.log().contains("Loading Game Scene"));
  EXPECT_NE(run.engine.sceneName(), "Game") << "the callback runs before the load";
  ASSERT_TRUE(run.until("Game", 1));

  ASSERT_TRUE(platform.raise(pd::PlatformEvent::PlatformExits));
  EXPECT_TRUE(run.engine.log().contains("Loading Start Menu Scene"));
  ASSERT_TRUE(run.until("Menu", 1));
  EXPECT_EQ(run.engine.findAllWithTag("MusicPlayer").size(), 1u) << "the music manager is not made again";

  ASSERT_TRUE(platform.raise(pd::PlatformEvent::ProgressionRoomEntered));
  EXPECT_TRUE(run.engine.log().contains("Loading Progression Room Scene"));

  // Earlier steps of this run have already logged lines that begin with "Loading", so only the
  // entries added after this point are looked at.
  size_t lines = run.engine.log().entries().size();
  platform.raise(pd::PlatformEvent::TutorialEntered);
  for (size_t i = lines; i < run.engine.log().entries().size(); ++i)
    EXPECT_EQ(run.engine.log().entries()[i].text.rfind("Loading", 0), std::string::npos)
        << "no game line for the tutorial";
}

}  // namespace

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The same seed gives the same whole match, byte for byte: menu, platform, level, shots.
TEST(Determinism, TwoBotMatchesWithOneSeedGiveTheSameTrace) {
  std::string traces[2];
  pdtest::TempDir dir;
  for (int i = 0; i < 2; ++i) {
    std::string file = dir / fmt::format("bot-{}.jsonl", i);
    std::string cmd =
        fmt::format("{} --headless --bot --seed 5 --trace {} >/dev/null 2>&1", PEGDROP_BINARY, file);
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    traces[i] = readFile(file);
    std::filesystem::remove(file);
  }
  // Two traces of runs in which nothing happened would also be equal, so the first one must show
  // sounds and a ball count before the comparison means anything.
  const auto events = pdtest::parseTraceText(traces[0]);
  EXPECT_FALSE(pdtest::where(events, {{"event", "sfx"}}).empty()) << "the match was played";
  EXPECT_FALSE(pdtest::where(events, {{"event", "log"}, {"text", "Remaining balls: 5"}}).empty());
  EXPECT_EQ(traces[0], traces[1]);
}

}  // namespace
