/*
 * Switches between two small scenes and checks which objects survive, then checks that copies made
 * from a template leave trace lines. The fixture registers a builder function for each scene; a
 * test loads A at once, queues further work, and runs one frame so that the deferred part takes
 * place.
 */
#include <gtest/gtest.h>

#include "common/frames.h"
#include "common/trace_events.h"
#include "platform/engine/engine.h"

using namespace pd;

namespace {

struct Guard : Component {
  // Looks for the persistent object while the scene is being created.
  bool* found;
  explicit Guard(bool* f) : found(f) {}
  // The lookup runs while B is still being built, so it proves the persistent object is present
  // during creation and not merely once the frame is over.
  void onCreate() override { *found = engine().findWithTag("MusicPlayer") != nullptr; }
};

struct ScenesTest : ::testing::Test {
  Engine e;
  bool guardFound = false;
  void SetUp() override {
    // Switched on before the first load, so that the loads of both A and B are counted in the
    // trace.
    e.trace().captureInMemory(true);
    e.registerScene("A", [](Engine& en) {
      en.create("fromA");
      GameObject& keep = en.create("keeper");
      keep.setTag("MusicPlayer");
      // Not marked persistent itself; it survives the switch through its parent.
      en.create("child", &keep);
      en.makePersistent(keep);
    });
    e.registerScene("B", [this](Engine& en) {
      en.create("guard").add<Guard>(&guardFound);
      en.create("fromB");
    });
  }
};

TEST_F(ScenesTest, LoadAtEndOfFrameKeepsPersistentObjects) {
  e.loadSceneNow("A");
  e.loadScene("B");
  EXPECT_NE(e.find("fromA"), nullptr) << "the load waits for the end of the frame";
  e.frame({}, pdtest::kFrame);
  EXPECT_EQ(e.sceneName(), "B");
  EXPECT_EQ(e.find("fromA"), nullptr);
  ASSERT_NE(e.find("keeper"), nullptr);
  EXPECT_NE(e.find("child"), nullptr);
  EXPECT_NE(e.find("fromB"), nullptr);
  EXPECT_TRUE(guardFound);
  EXPECT_EQ(e.trace().linesOf("scene").size(), 2u);
}

TEST_F(ScenesTest, UnknownSceneLogsAnErrorAndChangesNothing) {
  e.loadSceneNow("A");
  e.loadScene("Nowhere");
  e.frame({}, pdtest::kFrame);
  EXPECT_EQ(e.sceneName(), "A");
  EXPECT_NE(e.find("fromA"), nullptr);
  ASSERT_FALSE(e.log().entries().empty());
  EXPECT_EQ(e.log().entries().back().level, LogLevel::Error);
}

TEST_F(ScenesTest, CopiesAreTracedOnSpawnAndRemoval) {
  e.loadSceneNow("A");
  Template ball{"Ball", [](GameObject& root) { root.setTag("Ball"); }};
  GameObject& b = e.instantiate(ball, {0, 4});
  // The reference b is not used past this point; the checks rely on the trace lines alone.
  e.remove(b);
  e.frame({}, pdtest::kFrame);
  auto spawn = e.trace().linesOf("spawn");
  auto gone = e.trace().linesOf("destroy");
  ASSERT_EQ(spawn.size(), 1u);
  ASSERT_EQ(gone.size(), 1u);
  // The tag is set by the template's function, so finding it in the line shows that the function
  // ran before the spawn was traced.
  EXPECT_TRUE(pdtest::holds(pdtest::parseTrace(spawn)[0], {{"object", "Ball"}, {"tag", "Ball"}})) << spawn[0];
}

}  // namespace
