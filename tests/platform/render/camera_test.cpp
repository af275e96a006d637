#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/engine.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"

namespace {

// A camera keeping a 9:16 frame 10 units high shows all of it on any screen: the frame's side
// edges never fall outside a narrow screen.
TEST(CameraFrame, KeepsItsFrameWholeOnEveryScreenShape) {
  struct Case {
    int w, h;
    float aspect, ppu;
  } cases[] = {
      {540, 960, 0.5625f, 96}, {960, 540, 0.5625f, 54},
      {600, 800, 0.5625f, 80}, {400, 960, 0.5625f, 71.1111f},  // narrower than the frame: its width decides
      {400, 960, 0, 96},                                       // without a frame the height alone decides
  };
  for (const Case& c : cases) {
    pd::Engine e;
    e.provide(std::make_unique<pd::Screen>(pd::Screen{c.w, c.h}));
    auto& cam = e.create("Main Camera").add<pd::Camera>();
    cam.orthographicSize = 5;
    cam.frameAspect = c.aspect;
    EXPECT_NEAR(cam.pixelsPerUnit(), c.ppu, 1e-3f) << c.w << "x" << c.h;
    if (c.aspect > 0) {
      const pd::Vec2 right = cam.worldToScreen({5 * c.aspect, 5});
      EXPECT_LE(right.x, float(c.w) + 0.01f);
      EXPECT_GE(right.y, -0.01f);
    }
    const pd::Vec2 back = cam.screenToWorld(cam.worldToScreen({1.25f, -3}));
    EXPECT_NEAR(back.x, 1.25f, 1e-4f);
    EXPECT_NEAR(back.y, -3, 1e-4f);
  }
}

}  // namespace
