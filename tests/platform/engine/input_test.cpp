#include <gtest/gtest.h>

#include "platform/engine/input.h"

using namespace pd;
using K = InputEvent::Kind;

namespace {

TEST(Input, TouchPhasesOverFrames) {
  Input in;
  in.beginFrame({{K::TouchDown, 0, {10, 20}, {}}});
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
  in.beginFrame({});
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);
  in.beginFrame({{K::TouchMove, 0, {40, 20}, {}}});
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in.touch(0).deltaPosition, (Vec2{30, 0}));
  EXPECT_EQ(in.pointerPosition(), (Vec2{40, 20}));
  in.beginFrame({{K::TouchUp, 0, {40, 20}, {}}});
  ASSERT_EQ(in.touchCount(), 1) << "a touch is still reported in the frame in which it ends";
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
  in.beginFrame({});
  EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, PressAndReleaseInOneFrameAreSpreadOverTwo) {
  Input in;
  in.beginFrame({{K::TouchDown, 0, {5, 5}, {}}, {K::TouchUp, 0, {5, 5}, {}}});
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
  in.beginFrame({});
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
}

TEST(Input, MouseButtonAndKeysAreNotTouches) {
  Input in;
  in.beginFrame({{K::MouseDown, 0, {3, 4}, {}}, {K::Key, 0, {}, "R"}});
  EXPECT_EQ(in.touchCount(), 0);
  EXPECT_TRUE(in.mouseWentDown());
  EXPECT_TRUE(in.mouseHeld());
  EXPECT_TRUE(in.keyWentDown("R"));
  in.beginFrame({{K::MouseUp, 0, {3, 4}, {}}});
  EXPECT_TRUE(in.mouseWentUp());
  EXPECT_FALSE(in.mouseHeld());
  EXPECT_FALSE(in.keyWentDown("R"));
}

}  // namespace
