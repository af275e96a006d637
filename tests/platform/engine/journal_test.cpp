/*
 * Runs an Engine whose input comes from the host's list, the engine's queue and a polled System,
 * and checks that the journal observer gets one entry a frame with the step and the events of that
 * frame. Feeding those entries to a second Engine must give the same Watcher lines. The other
 * tests cover commands that end in the log, a click whose release is not journaled, and queued
 * input at a scene change. The lists count from 0 and frameCount from 1, so entry 2 belongs to
 * frame 3.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "common/frames.h"
#include "platform/engine/engine.h"

using namespace pd;
using K = InputEvent::Kind;

namespace {

// What the game saw, frame by frame: the first touch and the last aim command it received.
struct Watcher : Component {
  // Belongs to the test, which declares it before the engine so that it outlives this component.
  std::vector<std::string>* seen;
  explicit Watcher(std::vector<std::string>* s) : seen(s) {}
  void update() override {
    const Input& in = engine().input();
    // touch(0) is asked for only when there is a touch; a dash stands for none.
    std::string touch = in.touchCount() ? touchPhaseName(in.touch(0).phase) : "-";
    seen->push_back(fmt::format("{} {} {}", engine().time().frameCount(), touch, aim));
  }
  std::string aim = "none";
};

// A player inside the game: aims, then taps, through the engine's queue.
struct Player : Component {
  void update() override {
    const int64_t f = engine().time().frameCount();
    // Queued during the updates of frame 2, so it is part of the input of frame 3.
    if (f == 2) engine().queueInput(InputEvent::command("aim", {"-40"}));
    // Press and release are queued together and arrive together in frame 4. Input spreads them, so
    // the Watcher sees Began in frame 4 and Ended in frame 5.
    if (f == 3) {
      engine().queueInput(InputEvent::at(K::TouchDown, {5, 5}));
      engine().queueInput(InputEvent::at(K::TouchUp, {5, 5}));
    }
  }
};

// An outside service whose events wait for a frame (an inbox).
struct Inbox : System {
  // The test's own counter, set before each frame to the number of the frame about to run.
  int64_t* frame;
  explicit Inbox(int64_t* f) : frame(f) {}
  void pollInput(std::vector<InputEvent>& out) override {
    // What is polled takes effect in the same frame, unlike a queued event, which waits for the
    // next.
    if (*frame == 5) out.push_back(InputEvent::command("aim", {"-70"}));
  }
};

struct Journal {
  std::vector<std::pair<float, std::vector<InputEvent>>> frames;
  void attach(Engine& e) {
    // The observer keeps a pointer to this Journal, so the Journal must stay in place for as long
    // as the engine runs frames.
    e.journalObserver = [this](const JournalFrame& f) { frames.push_back({f.step, f.events}); };
  }
};

Watcher& watch(Engine& e, std::vector<std::string>& seen) {
  auto& w = e.create("watcher").add<Watcher>(&seen);
  // The handler holds a reference to the component and is good only while the watcher object
  // exists.
  e.automation().set("aim", [&w](const std::vector<std::string>& a) {
    w.aim = a.at(0);
    // An empty answer means the command worked; any other text is logged as its error.
    return std::string();
  });
  return w;
}

TEST(InputJournal, EverySourcePassesOnePointAndTheJournalReplaysTheRun) {
  std::vector<std::string> live, replayed;
  Journal journal;
  {
    Engine e;
    int64_t frame = 0;
    Inbox inbox(&frame);
    e.addSystem(&inbox);
    watch(e, live);
    e.create("player").add<Player>();
    journal.attach(e);
    // The steps differ so that a replay with one fixed step would not pass. They add up to 0.131,
    // the time checked at the end.
    const float steps[] = {0.016f, 0.02f, 0.017f, 0.016f, 0.03f, 0.016f, 0.016f};
    for (float dt : steps) {
      // Before frame() runs, the count is still that of the last frame, so the one about to run is
      // one more.
      frame = e.time().frameCount() + 1;
      std::vector<InputEvent> host;
      if (frame == 1) host.push_back({K::Key, 0, {}, "R", {}});
      e.frame(host, dt);
    }
    // The inbox is declared after the engine and so destroyed before it; the engine must let go of
    // it first.
    e.removeSystem(&inbox);
  }
  ASSERT_EQ(journal.frames.size(), 7u);
  EXPECT_EQ(journal.frames[1].first, 0.02f) << "the frame's own step is kept";
  EXPECT_EQ(journal.frames[2].second, std::vector<InputEvent>{InputEvent::command("aim", {"-40"})})
      << "a command queued in one frame reaches the next";
  // Frame 5 also ends the touch, but that release was journaled with frame 4, where it arrived.
  // Only the inbox's command is new here.
  EXPECT_EQ(journal.frames[4].second, std::vector<InputEvent>{InputEvent::command("aim", {"-70"})});
  // The command reaches the game in its own frame, before the updates.
  EXPECT_EQ(live[2], "3 - -40");
  EXPECT_EQ(live[3], "4 Began -40");
  EXPECT_EQ(live[4], "5 Ended -70");

  // The same entries, with neither the player nor the inbox, give the same run.
  Engine e;
  watch(e, replayed);
  // The recorded step and events are all the second engine gets. The polled and queued commands
  // now come in through the host's list.
  for (auto& [step, events] : journal.frames) e.frame(events, step);
  EXPECT_EQ(replayed, live);
  EXPECT_NEAR(e.time().realtime(), 0.131, 1e-6);
}

TEST(InputJournal, CommandsWithoutReceiverOrWithAnErrorAreLogged) {
  Engine e;
  // This handler answers with text, so the command counts as failed, while aim has no handler at
  // all.
  e.automation().set("platform", [](const std::vector<std::string>&) { return std::string("no router"); });
  e.frame({InputEvent::command("aim", {"-40"}), InputEvent::command("platform", {"match"})}, pdtest::kFrame);
  EXPECT_TRUE(e.log().contains("aim: not available yet"));
  EXPECT_TRUE(e.log().contains("platform: no router"));
}

TEST(InputJournal, AClickCommandPressesNowAndReleasesInTheNextFrameWithoutJournalingTheRelease) {
  Engine e;
  // Only button 0 of ClickOnPlay can be found. The click at index 1 further down gets no position,
  // so it makes no press and is logged instead.
  e.automation().locateButton = [](const std::string& h, int k) -> std::optional<Vec2> {
    if (h == "ClickOnPlay" && k == 0) return Vec2{100, 200};
    return std::nullopt;
  };
  Journal journal;
  journal.attach(e);
  std::vector<std::string> mouse;
  auto look = [&] {
    const Input& in = e.input();
    mouse.push_back(fmt::format("{}{}", in.mouseWentDown() ? "down" : "", in.mouseWentUp() ? "up" : ""));
  };
  e.frame({InputEvent::command("click", {"ClickOnPlay", "0"})}, pdtest::kFrame);
  look();
  e.frame({}, pdtest::kFrame);
  look();
  e.frame({InputEvent::command("click", {"ClickOnPlay", "1"})}, pdtest::kFrame);
  EXPECT_EQ(mouse, (std::vector<std::string>{"down", "up"}));
  EXPECT_EQ(e.input().mousePosition(), (Vec2{100, 200}));
  EXPECT_TRUE(journal.frames[1].second.empty()) << "replaying the click makes the release again";
  EXPECT_TRUE(e.log().contains("click: no active button 1 bound to ClickOnPlay"));
}

// A press queued in the frame whose end loads another scene must not land on that scene; its
// release still comes, so nothing stays held.
struct PressThenLeave : Component {
  void update() override {
    engine().queueInput(InputEvent::at(K::MouseDown, {5, 5}));
    engine().queueInput(InputEvent::at(K::TouchDown, {5, 5}));
    engine().queueInput(InputEvent::at(K::MouseUp, {5, 5}));
    engine().queueInput(InputEvent::at(K::TouchUp, {5, 5}));
    // The load waits for the end of this frame, when the four events above are still in the queue.
    engine().loadScene("B");
  }
};

TEST(InputJournal, InputQueuedForAReplacedSceneIsDroppedButItsReleases) {
  Engine e;
  e.registerScene("A", [](Engine& en) { en.create("presser").add<PressThenLeave>(); });
  e.registerScene("B", [](Engine&) {});
  e.loadSceneNow("A");
  Journal journal;
  journal.attach(e);
  // Read after scene A was loaded, so the one extra load checked below is that of B.
  const uint64_t loads = e.sceneLoads();
  e.frame({}, pdtest::kFrame);
  // The first frame queues the input and ends by loading B; this one takes what is left of the
  // queue. Of press and release only the releases remain, in the order they were queued.
  e.frame({}, pdtest::kFrame);
  EXPECT_EQ(e.sceneName(), "B");
  EXPECT_EQ(e.sceneLoads(), loads + 1);
  ASSERT_EQ(journal.frames.size(), 2u);
  EXPECT_EQ(journal.frames[1].second,
            (std::vector<InputEvent>{InputEvent::at(K::MouseUp, {5, 5}), InputEvent::at(K::TouchUp, {5, 5})}));
  EXPECT_FALSE(e.input().mouseHeld());
  EXPECT_EQ(e.input().touchCount(), 0);
}

}  // namespace
