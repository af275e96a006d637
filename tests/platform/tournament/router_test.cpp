/*
 * Checks the path from a tournament event to the game: Tournament raises the event, the scene
 * router runs the callbacks bound to it, and a scene load follows if the router names one.
 * Callbacks run during the raising call, while the load waits for the next frame, so the tests
 * look at the callbacks first and at the scene after running a frame. Each test starts in the
 * scene "Boot" and makes its own router, since the test of a missing router needs an engine
 * without one.
 */
#include <gtest/gtest.h>

#include "common/frames.h"
#include "platform/engine/engine.h"
#include "platform/tournament/screens.h"
#include "platform/tournament/tournament.h"

using namespace pd;

namespace {

// The engine owns the tournament, and t only points at it. The run seed is fixed at 42, so match
// seeds repeat from run to run.
struct RouterTest : ::testing::Test {
  Engine e;
  std::vector<std::string> calls;
  Tournament* t = nullptr;
  void SetUp() override {
    e.trace().captureInMemory(true);
    t = &e.provide(std::make_unique<Tournament>(e, 42));
    t->journal().open(MatchJournal::kInMemory);
    registerPlatformScreens(e);
    // These scenes build nothing; they exist so that a load by name succeeds and the scene name
    // can be compared.
    for (const char* name : {"Boot", "Game", "Menu", "Elsewhere"}) e.registerScene(name, [](Engine&) {});
    e.loadSceneNow("Boot");
  }
  // Only the game and start menu scenes are named. The events for the progression room and the
  // tutorial are left without a scene, which a later test relies on.
  PlatformSceneRouter& makeRouter() {
    auto& r = e.create("router").add<PlatformSceneRouter>();
    r.gameScene = "Game";
    r.startMenuScene = "Menu";
    return r;
  }
};

TEST_F(RouterTest, CallbacksRunInBindingOrderThenTheSceneLoads) {
  auto& r = makeRouter();
  r.onMatchWillBegin(
      [&](const MatchDescription& m) { calls.push_back("first " + std::to_string(m.number)); });
  r.onMatchWillBegin([&](const MatchDescription&) {
    calls.push_back("second");
    e.loadScene("Elsewhere");  // the router's own load comes after, so it wins
  });
  ASSERT_TRUE(t->beginMatch());
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1", "second"}));
  EXPECT_EQ(e.sceneName(), "Boot") << "the load waits for the end of the frame";
  pdtest::runFrames(e, 1);
  EXPECT_EQ(e.sceneName(), "Game");
  EXPECT_NE(e.find("router"), nullptr) << "the router keeps its object across loads";
}

TEST_F(RouterTest, AnEventWithNoSceneStillRunsItsCallbacks) {
  auto& r = makeRouter();
  r.onProgressionRoomEnter([&] { calls.push_back("progression"); });
  r.onTutorialEnter([&] { calls.push_back("tutorial"); });
  EXPECT_EQ(t->runCommand({"progression"}), "");
  EXPECT_EQ(t->runCommand({"tutorial"}), "");
  pdtest::runFrames(e, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"progression", "tutorial"}));
  EXPECT_EQ(e.sceneName(), "Boot");
  EXPECT_TRUE(e.log().entries().empty()) << "no error for a missing scene";
}

TEST_F(RouterTest, ACallbackOfARemovedOwnerIsSkipped) {
  auto& r = makeRouter();
  auto& owner = e.create("owner").add<PlatformSceneRouter>();  // any component will do
  // The owner is a component apart from the router, so removing it takes away one callback and
  // leaves the router able to serve the event.
  owner.persistent = false;
  r.onPlatformWillExit([&] { calls.push_back("gone"); }, &owner);
  r.onPlatformWillExit([&] { calls.push_back("kept"); });
  e.remove(owner.gameObject());
  pdtest::runFrames(e, 1);
  // The event still counts as raised when one of its callbacks was skipped, and the callback bound
  // without an owner runs.
  ASSERT_TRUE(t->raise(PlatformEvent::PlatformExits));
  EXPECT_EQ(calls, (std::vector<std::string>{"kept"}));
}

TEST_F(RouterTest, LaunchWithoutARouterLogsAnErrorAndShowsNothing) {
  EXPECT_FALSE(t->launch());
  ASSERT_EQ(e.log().entries().size(), 1u);
  EXPECT_EQ(e.log().entries()[0].level, LogLevel::Error);
  pdtest::runFrames(e, 1);
  EXPECT_EQ(e.sceneName(), "Boot");
  EXPECT_TRUE(e.trace().linesOf("platform").empty());
  // A command answers with an empty string on success, so any text here is a refusal.
  EXPECT_NE(t->runCommand({"match"}), "") << "events need the router too";
}

TEST_F(RouterTest, TheLobbyShowsTheNextMatchAndItsButtonsRaiseTheEvents) {
  auto& r = makeRouter();
  r.onMatchWillBegin([&](const MatchDescription& m) { calls.push_back("seed " + std::to_string(m.seed)); });
  // The seed is read before the launch, and the match begun later has to use the same one: asking
  // for the next seed must not use it up.
  const uint64_t next = t->nextMatchSeed();
  ASSERT_TRUE(t->launch());
  pdtest::runFrames(e, 1);
  EXPECT_EQ(e.sceneName(), Tournament::kScene);
  auto* lobby = e.findComponent<PlatformLobby>();
  ASSERT_NE(lobby, nullptr);
  EXPECT_EQ(lobby->lines, (std::vector<std::string>{"Your best: no score yet"}));
  // The press begins the match within the call, so the callback is checked before another frame
  // runs and the scene after it.
  ASSERT_TRUE(lobby->press("Play match"));
  EXPECT_EQ(calls, (std::vector<std::string>{"seed " + std::to_string(next)}));
  EXPECT_EQ(t->currentMatch().seed, next);
  pdtest::runFrames(e, 1);
  EXPECT_EQ(e.sceneName(), "Game");
}

}  // namespace
