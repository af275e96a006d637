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
  EXPECT_EQ(log, (std::vector<std::string>{"a:create", "a:enable"}));
  log.clear();
  e.frame({}, 0.01f);  // exactly one physics step
  EXPECT_EQ(log, (std::vector<std::string>{"a:start", "a:step", "a:update", "a:late"}));
  log.clear();
  e.remove(o);
  EXPECT_NE(e.find("a"), nullptr) << "removal waits for the end of the frame";
  e.frame({}, 0.01f);
  EXPECT_EQ(log, (std::vector<std::string>{"a:step", "a:update", "a:late", "a:disable", "a:destroy"}));
  EXPECT_EQ(e.find("a"), nullptr);
}

TEST(Lifecycle, CopiesCreateComponentsAfterTheWholeTreeIsBuilt) {
  std::vector<std::string> log;  // outlives the engine, whose end still reports
  Engine e;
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
  EXPECT_EQ(log, (std::vector<std::string>{"c:create"}));
  EXPECT_FALSE(child.activeInHierarchy());
  pdtest::runFrames(e, 2);
  EXPECT_EQ(log.size(), 1u);
  log.clear();
  parent.setActive(true);
  e.frame({}, 0.005f);  // no physics step this frame
  EXPECT_EQ(log, (std::vector<std::string>{"c:enable", "c:start", "c:update", "c:late"}));
  log.clear();
  parent.setActive(false);
  EXPECT_EQ(log, (std::vector<std::string>{"c:disable"}));
}

TEST(Lifecycle, TagLookupIsInCreationOrderAndSkipsHiddenObjects) {
  Engine e;
  for (const char* n : {"p0", "x", "p1", "p2"}) e.create(n).setTag(n[0] == 'p' ? "Peg" : "Other");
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
  EXPECT_TRUE(ref);
  e.frame({}, pdtest::kFrame);
  EXPECT_FALSE(ref);
}

TEST(FrameOrder, PhasesRunInTheDocumentedOrder) {
  Engine e;
  std::vector<FramePhase> seen;
  e.phaseObserver = [&](FramePhase p) { seen.push_back(p); };
  e.frame({}, pdtest::kFrame);
  std::vector<FramePhase> expected = {FramePhase::Input,        FramePhase::Starts,
                                      FramePhase::PhysicsSteps, FramePhase::StartsAfterSteps,
                                      FramePhase::Updates,      FramePhase::DelayedCalls,
                                      FramePhase::AfterUpdate,  FramePhase::LateUpdates,
                                      FramePhase::Drawing,      FramePhase::EndOfFrame,
                                      FramePhase::Removals,     FramePhase::SceneLoad,
                                      FramePhase::Preferences};
  EXPECT_EQ(seen, expected);
}

}  // namespace
