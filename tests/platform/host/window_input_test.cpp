// The window's events as the game receives them: SDL's own events, mapped without a display.
#include "platform/host/window_input.h"

#include <SDL.h>
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace pd {
// Failures name the events rather than dump their bytes.
void PrintTo(const InputEvent& e, std::ostream* os) {
  *os << fmt::format("kind {} #{} ({}, {}) {}", int(e.kind), e.id, e.position.x, e.position.y, e.key);
}
}  // namespace pd

using namespace pd;
using K = InputEvent::Kind;

namespace {

// Two things are called which: the parameter selects the button, while the event's field of that
// name is the mouse it came from, set by from.
SDL_Event button(Uint32 type, int x, int y, Uint8 which = SDL_BUTTON_LEFT, Uint32 from = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = which;
  e.button.which = from;
  e.button.x = x;
  e.button.y = y;
  return e;
}
// The event's button state stays zero, so a drag can be recognised only from a press the mapping
// has already seen.
SDL_Event motion(int x, int y, Uint32 from = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.which = from;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
// SDL gives a finger's place as fractions from 0 to 1, not in points, and its id is any number;
// the game's small finger numbers are assigned by the mapping.
SDL_Event finger(Uint32 type, SDL_FingerID f, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = f;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}
// Only the key code is filled in, so the expected names have to come from it and not from a
// scancode.
SDL_Event key(SDL_Keycode sym, bool repeat = false) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

InputEvent at(K k, float x, float y, int id = 0) {
  return InputEvent::at(k, {x, y}, id);
}
InputEvent keyNamed(const char* name) {
  return {K::Key, 0, {}, name, {}};
}

WindowView portrait() {
  return {};  // 540 x 960 points showing the 540 x 960 screen, no touch device
}
WindowView withTouchScreen() {
  WindowView v;
  v.touchScreen = true;
  return v;
}
// A landscape window: the portrait screen in the middle, bars of 270 points on each side; a
// frame drawn, so the renderer's viewport (what a finger is a fraction of) is the screen.
WindowView letterboxed() {
  WindowView v;
  v.origin = {270, 0};
  // Both origins are 270, so they cancel for a finger: 0.1 of 540 is 54, plus 270 is 324 in the
  // window, less 270 is 54 on the screen.
  v.fingerOrigin = {270, 0};
  return v;
}
// The same before its first frame: the viewport is still the whole window.
WindowView letterboxedUndrawn() {
  WindowView v = letterboxed();
  v.fingerOrigin = {};
  // Fractions now span the window's 1080 points: 0.3 gives 324, less the origin of 270 is 54. A
  // finger at 0.1 lands at 108, on the left bar, and is held at the edge, 0.
  v.fingerSize = {1080, 960};
  return v;
}
// A high-density display: two output pixels a point, the screen drawn at twice its size.
WindowView dense() {
  WindowView v;
  v.density = 2;
  // Density and scale cancel for the mouse: 100 points are 200 pixels, and 200 / 2 is 100 again. A
  // finger is a fraction of pixels and is only divided by the scale: 0.25 of 1080 is 270, which
  // becomes 135.
  v.scale = 2;
  v.fingerSize = {1080, 1920};
  return v;
}

TEST(WindowEvents, SdlEventsBecomeTheGamesInput) {
  // SDL puts this number in the mouse events it makes from a touch. The touch also arrives as a
  // finger event, so counting both would put two fingers down.
  const Uint32 kTouchMouse = SDL_TOUCH_MOUSEID;
  struct Case {
    const char* what;
    WindowView view;
    std::vector<SDL_Event> events;
    std::vector<InputEvent> want;
  };
  const Case table[] = {
      {"without a touch screen the left button is finger 0 too",
       portrait(),
       {button(SDL_MOUSEBUTTONDOWN, 10, 20), motion(40, 20), button(SDL_MOUSEBUTTONUP, 40, 22)},
       {at(K::MouseMove, 10, 20), at(K::MouseDown, 10, 20), at(K::TouchDown, 10, 20), at(K::MouseMove, 40, 20),
        at(K::TouchMove, 40, 20), at(K::MouseMove, 40, 22), at(K::MouseUp, 40, 22), at(K::TouchUp, 40, 22)}},
      {"a mouse that moves with no button down moves only the mouse",
       portrait(),
       {motion(5, 6)},
       {at(K::MouseMove, 5, 6)}},
      {"with a touch screen the mouse stands in for no finger",
       withTouchScreen(),
       {button(SDL_MOUSEBUTTONDOWN, 10, 20), motion(12, 20), button(SDL_MOUSEBUTTONUP, 12, 20)},
       {at(K::MouseMove, 10, 20), at(K::MouseDown, 10, 20), at(K::MouseMove, 12, 20), at(K::MouseMove, 12, 20),
        at(K::MouseUp, 12, 20)}},
      {"the mouse events SDL makes from a touch add no second finger",
       portrait(),
       {button(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_LEFT, kTouchMouse), motion(12, 20, kTouchMouse)},
       {at(K::MouseMove, 10, 20), at(K::MouseDown, 10, 20), at(K::MouseMove, 12, 20)}},
      {"other buttons are not the pointer",
       portrait(),
       {button(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT), button(SDL_MOUSEBUTTONUP, 10, 20, SDL_BUTTON_MIDDLE)},
       {}},
      {"a release with no press of the stand-in finger ends no finger",
       portrait(),
       {button(SDL_MOUSEBUTTONUP, 10, 20)},
       {at(K::MouseMove, 10, 20), at(K::MouseUp, 10, 20)}},
      {"fingers take the smallest free number, at their fraction of the screen",
       portrait(),
       {finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), finger(SDL_FINGERDOWN, 12, 0.1f, 0.1f),
        finger(SDL_FINGERUP, 77, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 5, 1, 1), finger(SDL_FINGERMOTION, 12, 0, 0)},
       {at(K::TouchDown, 270, 240, 0), at(K::TouchDown, 54, 96, 1), at(K::TouchUp, 270, 480, 0),
        at(K::TouchDown, 540, 960, 0), at(K::TouchMove, 0, 0, 1)}},
      {"a finger that never went down is dropped",
       portrait(),
       {finger(SDL_FINGERMOTION, 3, 0.5f, 0.5f), finger(SDL_FINGERUP, 3, 0.5f, 0.5f)},
       {}},
      {"over the bars of a letterboxed screen the pointer counts at its edge",
       letterboxed(),
       {motion(100, 500), motion(400, 500), motion(1000, 500), finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f)},
       {at(K::MouseMove, 0, 500), at(K::MouseMove, 130, 500), at(K::MouseMove, 540, 500),
        at(K::TouchDown, 270, 480, 0)}},
      {"a finger is a fraction of the letterboxed screen once a frame is drawn, not of the window",
       letterboxed(),
       {finger(SDL_FINGERDOWN, 1, 0.1f, 0.25f), finger(SDL_FINGERDOWN, 2, 1, 1)},
       {at(K::TouchDown, 54, 240, 0), at(K::TouchDown, 540, 960, 1)}},
      {"before the first frame a finger is a fraction of the whole window",
       letterboxedUndrawn(),
       {finger(SDL_FINGERDOWN, 1, 0.3f, 0.25f), finger(SDL_FINGERDOWN, 2, 0.1f, 0.5f)},
       {at(K::TouchDown, 54, 240, 0), at(K::TouchDown, 0, 480, 1)}},
      {"a dense display maps points through its output pixels",
       dense(),
       {motion(100, 200), finger(SDL_FINGERDOWN, 1, 0.25f, 0.5f)},
       {at(K::MouseMove, 100, 200), at(K::TouchDown, 135, 480, 0)}},
      {"keys by name; of the repeats of a held key only the arrows' count",
       portrait(),
       {key(SDLK_SPACE), key(SDLK_SPACE, true), key(SDLK_LEFT), key(SDLK_LEFT, true), key(SDLK_RIGHT, true),
        key(SDLK_ESCAPE), key(SDLK_a)},
       {keyNamed("Space"), keyNamed("Left"), keyNamed("Left"), keyNamed("Right"), keyNamed("Escape"),
        keyNamed("A")}},
  };
  for (const Case& c : table) {
    // Each row gets a fresh mapping, because it remembers the held button and the fingers that are
    // down, and these would leak into the next row.
    WindowEvents mapping;
    std::vector<InputEvent> got;
    // Events that add no input, such as a right click or an unknown finger, must return true as
    // well. Results are appended to got, so the whole row is compared at once and in order.
    for (const SDL_Event& e : c.events) EXPECT_TRUE(mapping.map(e, c.view, got)) << c.what;
    EXPECT_EQ(got, c.want) << c.what;
  }
}

TEST(WindowEvents, AFingerTheSystemTookAwayEndsAsACancelNeverATap) {
  WindowEvents mapping;
  // The callback gets SDL's own finger id, 7, not the game's number for it, which is 0 here.
  mapping.setTakenAway([](SDL_FingerID f) { return f == 7; });
  std::vector<InputEvent> got;
  for (const SDL_Event& e : {finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f), finger(SDL_FINGERDOWN, 8, 0.25f, 0.25f),
                             finger(SDL_FINGERUP, 7, 0.5f, 0.5f), finger(SDL_FINGERUP, 8, 0.25f, 0.25f)})
    EXPECT_TRUE(mapping.map(e, portrait(), got));
  // Two touches down and two endings. The count is asserted first because the lines below index
  // into the list.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[2].kind, K::TouchCancel);
  // The cancel carries the number the finger had on going down, so the game can match it to that
  // touch. Finger 8, which was not taken away, ends as an ordinary TouchUp.
  EXPECT_EQ(got[2].id, 0);
  EXPECT_EQ(got[3].kind, K::TouchUp);
}

TEST(WindowEvents, ClosingTheWindowIsNoInput) {
  WindowEvents mapping;
  std::vector<InputEvent> got;
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // False sets a quit apart from events that merely add nothing, for which map returns true.
  EXPECT_FALSE(mapping.map(quit, portrait(), got));
  EXPECT_TRUE(got.empty());
}

}  // namespace
