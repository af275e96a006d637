// A finger on a letterboxed window lands where it touches the screen. SDL's renderer rewrites a
// finger's position into a fraction of its viewport before the game sees it, so the events
// here go through a real renderer (SDL's dummy video driver: no display needed).
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/log.h"
#include "platform/host/window_input.h"
#include "platform/presentation/backend.h"

using namespace pd;

namespace {

struct Touched {
  float x, y;  // where the finger is, as a fraction of the window
  Vec2 want;   // the logical screen pixel it is on
};

// The positions fingers come to in a window of w x h points showing the 540 x 960 screen.
std::vector<Vec2> fingersOn(int w, int h, const std::vector<Touched>& touches) {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  Log log;
  Presentation::Backend b(log, 540, 960);  // closes the window and the video at its end
  b.window = SDL_CreateWindow("fingers", 0, 0, w, h, 0);
  b.renderer = b.window ? SDL_CreateRenderer(b.window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  EXPECT_NE(b.renderer, nullptr) << SDL_GetError();
  if (!b.renderer) return {};
  b.begin();  // a frame: the letterbox is the renderer's viewport
  WindowInput input(b);
  std::vector<InputEvent> events;
  input.poll(events);  // whatever the window's opening queued
  events.clear();
  SDL_FingerID id = 1;
  for (const Touched& t : touches) {
    for (Uint32 type : {Uint32(SDL_FINGERDOWN), Uint32(SDL_FINGERUP)}) {
      SDL_Event e{};
      e.type = type;
      e.tfinger.touchId = 1;
      e.tfinger.fingerId = id;
      e.tfinger.x = t.x;
      e.tfinger.y = t.y;
      e.tfinger.windowID = SDL_GetWindowID(b.window);
      SDL_PushEvent(&e);  // through SDL's event watchers, as a platform's touch goes
    }
    ++id;
  }
  input.poll(events);
  std::vector<Vec2> downs;
  for (const InputEvent& e : events)
    if (e.kind == InputEvent::Kind::TouchDown) downs.push_back(e.position);
  return downs;
}

void expectLandings(int w, int h, const std::vector<Touched>& touches) {
  const std::vector<Vec2> got = fingersOn(w, h, touches);
  ASSERT_EQ(got.size(), touches.size()) << w << "x" << h;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, touches[i].want.x, 1.5f) << w << "x" << h << " touch " << i;
    EXPECT_NEAR(got[i].y, touches[i].want.y, 1.5f) << w << "x" << h << " touch " << i;
  }
}

TEST(FingerPosition, ATouchLandsOnTheScreenWhereverTheLetterboxPutsIt) {
  // Bars of 270 points left and right.
  expectLandings(1080, 960, {{0.5f, 0.5f, {270, 480}},
                             {0.3f, 0.25f, {54, 240}},
                             {0.1f, 0.5f, {0, 480}},  // over a bar: at the screen's edge
                             {0.95f, 0.1f, {540, 96}}});
  // A tall phone: bars of 120 points above and below, the screen at half size.
  expectLandings(270, 720, {{0.5f, 0.5f, {270, 480}},
                            {0.25f, 0.2f, {135, 48}},
                            {0.5f, 0.05f, {270, 0}},
                            {0.5f, 0.9f, {270, 960}}});
  // No bars.
  expectLandings(540, 960, {{0.25f, 0.75f, {135, 720}}});
}

}  // namespace
