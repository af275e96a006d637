/*
 * Feeds hand-made event lists to Input, one list for each frame, and checks the touches, mouse
 * edges and keys that can be read after each beginFrame call. Three short tests query Input
 * directly, while the table test turns the state after a frame into one string with seen() and
 * compares it with the row. Input keeps state between calls: an event that has to wait comes out
 * of a later beginFrame, even one that is given no events. So each test and each table row starts
 * with an Input of its own.
 */
#include <gtest/gtest.h>

#include "platform/engine/input.h"

#include <fmt/format.h>

#include <string>
#include <vector>

using namespace pd;
using K = InputEvent::Kind;

namespace {

TEST(Input, TouchPhasesOverFrames) {
  Input in;
  in.beginFrame({{K::TouchDown, 0, {10, 20}, {}}});
  ASSERT_EQ(in.touchCount(), 1);
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Began);
  // With no event for it, a touch that is down goes from Began to Stationary, so Began lasts one
  // frame.
  in.beginFrame({});
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Stationary);
  in.beginFrame({{K::TouchMove, 0, {40, 20}, {}}});
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Moved);
  // The delta is measured from where the touch was in the frame before: 40 - 10 = 30 across and 20
  // - 20 = 0 down.
  EXPECT_EQ(in.touch(0).deltaPosition, (Vec2{30, 0}));
  EXPECT_EQ(in.pointerPosition(), (Vec2{40, 20}));
  in.beginFrame({{K::TouchUp, 0, {40, 20}, {}}});
  ASSERT_EQ(in.touchCount(), 1) << "a touch is still reported in the frame in which it ends";
  EXPECT_EQ(in.touch(0).phase, TouchPhase::Ended);
  // The ended touch is dropped by the beginFrame after the one that reported it.
  in.beginFrame({});
  EXPECT_EQ(in.touchCount(), 0);
}

TEST(Input, PressAndReleaseInOneFrameAreSpreadOverTwo) {
  Input in;
  // Both events come in one list, but a touch can show one phase a frame. The release waits inside
  // Input, and the empty frame below brings it out; a game that looks once a frame would otherwise
  // miss the tap.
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
  // The hold is a state and the edges are moments: in the frame of the press both are true, and in
  // the frame of the release the hold is already gone.
  EXPECT_FALSE(in.mouseHeld());
  // No event ends the key press here; the key's edge lapses when the next frame begins.
  EXPECT_FALSE(in.keyWentDown("R"));
}

// What a frame shows the game: each touch as id:phase@x,y (+dx,dy when it moved), then the
// mouse's edges and hold, then the keys that went down.
std::string seen(const Input& in) {
  std::string s;
  for (const Touch& t : in.touches()) {
    s += fmt::format("{}:{}@{},{}", t.id, touchPhaseName(t.phase), t.position.x, t.position.y);
    // A touch that has just begun prints no delta even if a move placed it: a press at 10,10 moved
    // to 30,10 must read 0:Began@30,10, without +20,0.
    if (t.deltaPosition != Vec2{}) s += fmt::format("+{},{}", t.deltaPosition.x, t.deltaPosition.y);
    s += ' ';
  }
  if (in.mouseWentDown()) s += "mouseDown ";
  if (in.mouseWentUp()) s += "mouseUp ";
  if (in.mouseHeld()) s += fmt::format("held@{},{} ", in.mousePosition().x, in.mousePosition().y);
  // Only these four names are asked for, so a row that uses another key needs it added here or the
  // press will not show.
  for (const char* k : {"Left", "Right", "Space", "Escape"})
    if (in.keyWentDown(k)) s += fmt::format("{} ", k);
  // Every piece ends in a blank, and the last one goes. A frame with nothing to show leaves the
  // string empty, and pop_back on an empty string is undefined.
  if (!s.empty()) s.pop_back();
  return s;
}

// The finger comes last and defaults to 0, so only rows about another finger need to name it.
InputEvent ev(K k, float x = 0, float y = 0, int id = 0) {
  return InputEvent::at(k, {x, y}, id);
}
InputEvent key(const char* name) {
  return {K::Key, 0, {}, name, {}};
}

// Each row: the events given to each frame, and what each frame shows. The deferral rules: a
// touch changes phase once a frame (the rest of its events wait for the next), a move in the
// frame of its press only places the press, the mouse button goes down or up once a frame, and
// what waits comes before the next frame's own events.
TEST(Input, EventsOfAFrameReachThePhasesTheRulesSay) {
  // The two lists run side by side: seen[f] is what must show after frames[f]. An empty frame in a
  // row gives waiting events their turn.
  struct Case {
    const char* what;
    std::vector<std::vector<InputEvent>> frames;
    std::vector<std::string> seen;
  };
  // The third row, traced: in frame 2 the move to 10,0 uses up the phase, so the lift waits. Frame
  // 3 ends the touch at 12,0, which is 2 further on. The second press waits for that end and shows
  // in frame 4, already placed at 60,50 by its own move. Frame 5 has nothing left and the touch
  // rests.
  const Case table[] = {
      {"a move in the frame of the press places the press",
       {{ev(K::TouchDown, 10, 10), ev(K::TouchMove, 30, 10)}, {}},
       {"0:Began@30,10", "0:Stationary@30,10"}},
      {"moves of one frame add up",
       {{ev(K::TouchDown, 0, 0)}, {ev(K::TouchMove, 10, 0), ev(K::TouchMove, 25, 5)}},
       {"0:Began@0,0", "0:Moved@25,5+25,5"}},
      {"a lift after a move waits a frame, and the next touch of that finger waits behind it",
       {{ev(K::TouchDown, 0, 0)},
        {ev(K::TouchMove, 10, 0), ev(K::TouchUp, 12, 0), ev(K::TouchDown, 50, 50), ev(K::TouchMove, 60, 50)},
        {},
        {},
        {}},
       {"0:Began@0,0", "0:Moved@10,0+10,0", "0:Ended@12,0+2,0", "0:Began@60,50", "0:Stationary@60,50"}},
      {"a tap within one frame is a press, then a release",
       {{ev(K::TouchDown, 5, 5), ev(K::TouchUp, 5, 5)}, {}, {}},
       {"0:Began@5,5", "0:Ended@5,5", ""}},
      {"down, up and down again in one frame take three frames",
       {{ev(K::TouchDown, 1, 1), ev(K::TouchUp, 1, 1), ev(K::TouchDown, 2, 2)}, {}, {}, {}},
       {"0:Began@1,1", "0:Ended@1,1", "0:Began@2,2", "0:Stationary@2,2"}},
      {"what waits comes before the next frame's own events",
       {{ev(K::TouchDown, 1, 1), ev(K::TouchUp, 1, 1)}, {ev(K::TouchDown, 9, 9)}, {}},
       {"0:Began@1,1", "0:Ended@1,1", "0:Began@9,9"}},
      {"a cancel ends the touch as cancelled",
       {{ev(K::TouchDown, 3, 3)}, {ev(K::TouchCancel, 3, 4)}, {}},
       {"0:Began@3,3", "0:Canceled@3,4+0,1", ""}},
      {"each finger has its own phase a frame",
       {{ev(K::TouchDown, 1, 1, 0), ev(K::TouchDown, 2, 2, 1), ev(K::TouchUp, 1, 1, 0)}, {ev(K::TouchMove, 4, 2, 1)}},
       {"0:Began@1,1 1:Began@2,2", "0:Ended@1,1 1:Moved@4,2+2,0"}},
      {"a second press of a finger that is down, and events of one that is not, are dropped",
       {{ev(K::TouchMove, 5, 5, 3), ev(K::TouchUp, 5, 5, 3)}, {ev(K::TouchDown, 1, 1)}, {ev(K::TouchDown, 8, 8)}},
       {"", "0:Began@1,1", "0:Stationary@1,1"}},
      {"the mouse button goes down and up once a frame; a move before the wait is applied at once",
       {{ev(K::MouseDown, 1, 1), ev(K::MouseMove, 2, 2), ev(K::MouseUp, 3, 3)}, {}, {}},
       {"mouseDown held@2,2", "mouseUp", ""}},
      {"a move behind a button change that waits waits with it",
       {{ev(K::MouseDown, 1, 1), ev(K::MouseUp, 1, 1), ev(K::MouseMove, 7, 7), ev(K::MouseDown, 7, 7)}, {}, {}},
       {"mouseDown held@1,1", "mouseUp", "mouseDown held@7,7"}},
      {"a release of a button that is not held is no edge",
       {{ev(K::MouseUp, 1, 1)}},
       {""}},
      {"keys go down in their frame only, repeats and all",
       {{key("Left"), key("Left"), key("Space")}, {}},
       {"Left Space", ""}},
      {"commands are the engine's, not input",
       {{InputEvent::command("click", {"ClickOnPlayButton"})}},
       {""}},
  };
  for (const Case& c : table) {
    // Keeps the index into seen below within range.
    ASSERT_EQ(c.frames.size(), c.seen.size()) << c.what;
    Input in;
    for (size_t f = 0; f < c.frames.size(); ++f) {
      in.beginFrame(c.frames[f]);
      EXPECT_EQ(seen(in), c.seen[f]) << c.what << ", frame " << f + 1;
    }
  }
}

}  // namespace
