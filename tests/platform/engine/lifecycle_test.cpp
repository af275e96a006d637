/*
 * Records which hooks the engine calls, and in what order, as objects are added, shown, hidden,
 * copied and removed, and as whole frames run. The Lifecycle tests mostly use Recorder, which
 * writes one line for each hook into a list owned by the test. The FrameOrder tests first check
 * the bare list of phases, then one frame of real work in which each line carries the phase it ran
 * in. Lists that hooks write to are declared before the engine, because destroying the engine can
 * still call hooks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/frames.h"
#include "platform/engine/engine.h"

using namespace pd;

namespace {

struct Recorder : Component {
  std::vector<std::string>* log;
  std::string id;
  Recorder(std::vector<std::string>* l, std::string i) : log(l), id(std::move(i)) {}
  void rec(const char* what) { log->push_back(id + ":" + what); }
  void onCreate() override { rec("create"); }
  void onEnable() override { rec("enable"); }
  void onStart() override { rec("start"); }
  void update() override { rec("update"); }
  void stepUpdate() override { rec("step"); }
  void lateUpdate() override { rec("late"); }
  void onDisable() override { rec("disable"); }
  void onDestroy() override { rec("destroy"); }
};

struct Quiet : Component {};

TEST(Lifecycle, OrderOverTwoFramesAndRemoval) {
  std::vector<std::string> log;  // outlives the engine, whose end still reports
  Engine e;
  GameObject& o = e.create("a");
  o.add<Recorder>(&log, "a");
  // Adding to a visible object creates and enables the component at once; its start waits for the
  // next frame.
  EXPECT_EQ(log, (std::vector<std::string>{"a:create", "a:enable"}));
  log.clear();
  e.frame({}, 0.01f);  // exactly one physics step
  EXPECT_EQ(log, (std::vector<std::string>{"a:start", "a:step", "a:update", "a:late"}));
  log.clear();
  e.remove(o);
  EXPECT_NE(e.find("a"), nullptr) << "removal waits for the end of the frame";
  // An object removed between frames still lives through one whole frame, with its step, update
  // and late update, and only then is disabled and destroyed. It does not start a second time.
  e.frame({}, 0.01f);
  EXPECT_EQ(log, (std::vector<std::string>{"a:step", "a:update", "a:late", "a:disable", "a:destroy"}));
  EXPECT_EQ(e.find("a"), nullptr);
}

TEST(Lifecycle, CopiesCreateComponentsAfterTheWholeTreeIsBuilt) {
  std::vector<std::string> log;  // outlives the engine, whose end still reports
  Engine e;
  // While a template builds, create and enable are held back until the function returns, so
  // "built" comes first in the log. On an object made with create(), add() calls them at once.
  Template t{"Tree", [&](GameObject& root) {
               root.add<Recorder>(&log, "root");
               // The root's component must not be created before its child exists.
               root.createChild("leaf").add<Recorder>(&log, "leaf");
               log.push_back("built");
             }};
  GameObject& copy = e.instantiate(t, {1, 2}, 90);
  EXPECT_EQ(log,
            (std::vector<std::string>{"built", "root:create", "root:enable", "leaf:create", "leaf:enable"}));
  EXPECT_EQ(copy.position(), (Vec2{1, 2}));
  // The leaf sits at the root's origin. Turning (1, 0) by 90 degrees gives (0, 1), and moving it
  // by (1, 2) gives (1, 3). The check allows a small error because the turn is computed in floats.
  Vec2 leafAt = copy.child(0)->localToWorld({1, 0});
  EXPECT_NEAR(leafAt.x, 1, 1e-5);
  EXPECT_NEAR(leafAt.y, 3, 1e-5);
}

TEST(Lifecycle, HiddenObjectsStartWhenFirstShownAndSkipUpdates) {
  std::vector<std::string> log;  // outlives the engine, whose end still reports
  Engine e;
  GameObject& parent = e.create("p");
  GameObject& child = e.create("c", &parent);
  parent.setActive(false);
  child.add<Recorder>(&log, "c");
  // The parent is hidden before the component is added, so it is created but not enabled. Start
  // and updates stay away as well while it is hidden.
  EXPECT_EQ(log, (std::vector<std::string>{"c:create"}));
  EXPECT_FALSE(child.activeInHierarchy());
  pdtest::runFrames(e, 2);
  EXPECT_EQ(log.size(), 1u);
  log.clear();
  parent.setActive(true);
  e.frame({}, 0.005f);  // no physics step this frame
  // The enable comes from setActive itself, before the frame runs; start follows in the frame,
  // ahead of the first update.
  EXPECT_EQ(log, (std::vector<std::string>{"c:enable", "c:start", "c:update", "c:late"}));
  log.clear();
  parent.setActive(false);
  // Hiding disables at once, without waiting for a frame.
  EXPECT_EQ(log, (std::vector<std::string>{"c:disable"}));
}

TEST(Lifecycle, TagLookupIsInCreationOrderAndSkipsHiddenObjects) {
  Engine e;
  for (const char* n : {"p0", "x", "p1", "p2"}) e.create(n).setTag(n[0] == 'p' ? "Peg" : "Other");
  // Hides the middle peg, so the result must close the gap and keep p0 before p2.
  e.find("p1")->setActive(false);
  auto pegs = e.findAllWithTag("Peg");
  ASSERT_EQ(pegs.size(), 2u);
  EXPECT_EQ(pegs[0]->name(), "p0");
  EXPECT_EQ(pegs[1]->name(), "p2");
  EXPECT_EQ(e.findWithTag("Peg")->name(), "p0");
  EXPECT_EQ(e.findWithTag("None"), nullptr);
}

TEST(Lifecycle, RefReadsNullAfterRemoval) {
  Engine e;
  GameObject& o = e.create("gone");
  Ref<GameObject> ref(&o);
  e.remove(o);
  // remove() only marks the object, so the reference holds until the frame that takes it away.
  EXPECT_TRUE(ref);
  e.frame({}, pdtest::kFrame);
  EXPECT_FALSE(ref);
}

TEST(FrameOrder, PhasesRunInTheDocumentedOrder) {
  Engine e;
  std::vector<FramePhase> seen;
  e.phaseObserver = [&](FramePhase p) { seen.push_back(p); };
  e.frame({}, pdtest::kFrame);
  // The test puts no objects or systems in the engine, so a phase is reported even when it has
  // nothing to do.
  std::vector<FramePhase> expected = {FramePhase::Input,        FramePhase::Starts,
                                      FramePhase::PhysicsSteps, FramePhase::StartsAfterSteps,
                                      FramePhase::Updates,      FramePhase::DelayedCalls,
                                      FramePhase::AfterUpdate,  FramePhase::LateUpdates,
                                      FramePhase::Drawing,      FramePhase::EndOfFrame,
                                      FramePhase::Removals,     FramePhase::SceneLoad,
                                      FramePhase::Preferences};
  EXPECT_EQ(seen, expected);
}

// One frame of real work, each piece recorded with the phase it ran in: a component's hooks,
// a component made during a physics step, a system, a delayed call, routines, a removal and a
// scene load, in the order frame_order.h gives.
struct FrameWork {
  std::vector<std::string> log;
  // Set by the phase observer, which must run before the work of its phase for the lines to carry
  // the right name.
  std::string phase;
  void rec(const std::string& what) { log.push_back(phase + "/" + what); }
};

struct Newcomer : Component {
  // Filled in after add() returns, which is after onCreate has run. Hooks from onStart on can use
  // it.
  FrameWork* w = nullptr;
  void onStart() override { w->rec("newcomer:start"); }
};

struct Leaver : Component {
  FrameWork* w = nullptr;
  void onDisable() override { w->rec("leaver:disable"); }
  void onDestroy() override { w->rec("leaver:destroy"); }
};

struct Worker : Component {
  FrameWork* w = nullptr;
  GameObject* leaver = nullptr;
  void onCreate() override {
    // Registers the name that invoke() uses below. The function reads w when it is called, so it
    // does not matter that w is still null here.
    method("Ping", [this] { w->rec("worker:delayed call"); });
  }
  void onStart() override { w->rec("worker:start"); }
  void stepUpdate() override {
    w->rec("worker:step");
    // Made in the middle of the physics phase, so it missed the regular starts. It starts in the
    // phase right after the steps, still ahead of the updates.
    engine().create("newcomer").add<Newcomer>().w = w;
  }
  void update() override {
    w->rec("worker:update");
    // A delay of 0 does not call at once: the call waits for the delayed-calls phase of the same
    // frame. The routine that waits 0 seconds goes on in that phase too, behind the call.
    invoke("Ping", 0);
    startRoutine(Waits());
    startRoutine(UntilTheEnd());
    // Both this removal and the scene load below are only requests. The other phases of the frame
    // still run, then the leaver goes, then the scene changes.
    engine().remove(*leaver);
    engine().loadScene("Next");
  }
  void lateUpdate() override { w->rec("worker:late"); }
  void onDestroy() override { w->rec("worker:destroy"); }
  Task Waits() {
    co_await waitSeconds(0);
    w->rec("worker:routine");
  }
  Task UntilTheEnd() {
    // Resumes after drawing and before the systems' endFrame.
    co_await endOfFrame();
    w->rec("worker:end-of-frame routine");
  }
};

struct Watcher : System {
  FrameWork* w = nullptr;
  void beginFrame() override { w->rec("system:begin"); }
  void physicsStep(float) override { w->rec("system:step"); }
  void afterUpdate() override { w->rec("system:after update"); }
  void draw() override { w->rec("system:draw"); }
  void endFrame() override { w->rec("system:end"); }
};

TEST(FrameOrder, RealWorkRunsInTheDocumentedOrder) {
  FrameWork w;
  Engine e;
  e.phaseObserver = [&](FramePhase p) { w.phase = framePhaseName(p); };
  e.registerScene("Next", [&](Engine&) { w.rec("scene Next built"); });
  Watcher watcher;
  watcher.w = &w;
  e.addSystem(&watcher);
  auto& leaver = e.create("leaver").add<Leaver>();
  leaver.w = &w;
  auto& worker = e.create("worker").add<Worker>();
  worker.w = &w;
  // The worker removes this object in its update, so it must be set before the frame runs.
  worker.leaver = &leaver.gameObject();

  e.frame({}, 0.01f);  // exactly one physics step
  // The old scene is torn down before the new one is built, so the worker's destroy comes ahead of
  // the scene's line. The leaver is gone by then and is not reported twice.
  const std::vector<std::string> expected = {
      "input/system:begin",
      "starts/worker:start",
      "physics/worker:step",
      "physics/system:step",
      "starts-after-steps/newcomer:start",
      "updates/worker:update",
      "delayed-calls/worker:delayed call",
      "delayed-calls/worker:routine",
      "after-update/system:after update",
      "late-updates/worker:late",
      "drawing/system:draw",
      "end-of-frame/worker:end-of-frame routine",
      "end-of-frame/system:end",
      "removals/leaver:disable",
      "removals/leaver:destroy",
      "scene-load/worker:destroy",
      "scene-load/scene Next built",
  };
  EXPECT_EQ(w.log, expected);
  // The system is destroyed before the engine, being declared after it, so it is taken out first.
  e.removeSystem(&watcher);
}

}  // namespace
