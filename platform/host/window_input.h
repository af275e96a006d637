#pragma once
// The window's input: SDL's events become the engine's input events, in logical screen pixels.
// Shared by the desktop window and the browser page. Private to platform/. The mapping itself
// (WindowEvents) reads nothing but the event and the window's view, so it runs without a display.
#include <SDL.h>

#include <functional>
#include <map>
#include <vector>

#include "platform/engine/input.h"
#include "platform/presentation/backend.h"

namespace pd {

class Engine;

/// Where the logical screen sits in the window, read once a poll.
struct WindowView {
  float density = 1;      // output pixels per window point
  Vec2 origin;            // the screen's top left in output pixels (the letterbox's bars)
  float scale = 1;        // output pixels per logical pixel
  Vec2 screen{540, 960};  // the logical screen
  bool touchScreen = false;
  // Unlike the mouse's, a finger's position comes as a fraction of the renderer's viewport
  // (SDL's renderer rewrites it so, clamped to the viewport's edges): the letterboxed screen
  // once a frame has been drawn, the whole output before. In output pixels:
  Vec2 fingerOrigin;
  Vec2 fingerSize{540, 960};

  /// A window point as a logical screen pixel. A pointer over the bars beside a letterboxed
  /// screen counts at its edge, so every position is one a script (and so a recording) can hold.
  Vec2 toScreen(Vec2 windowPoint) const;
  /// A finger's position (its fraction of the renderer's viewport) as a logical screen pixel.
  Vec2 fingerToScreen(Vec2 fraction) const;
};

/// SDL's events as the engine's input events.
class WindowEvents {
 public:
  /// Appends what ev means to the game to out; false when it closes the window.
  bool map(const SDL_Event& ev, const WindowView& view, std::vector<InputEvent>& out);
  /// SDL reports a touch the system took away (a page's touchcancel) as a lift, which would fire
  /// like a tap; where the host can tell such a finger, its end becomes a cancel.
  void setTakenAway(std::function<bool(SDL_FingerID)> takenAway) { takenAway_ = std::move(takenAway); }

 private:
  int fingerId(SDL_FingerID f, bool begin);
  std::function<bool(SDL_FingerID)> takenAway_;
  std::map<SDL_FingerID, int> fingers_;
  bool mouseTouch_ = false;  // the mouse button stands in for finger 0 and is down
};

class WindowInput {
 public:
  explicit WindowInput(Presentation::Backend& b) : b_(b) {}

  /// Polls SDL; false when the window was closed.
  bool poll(std::vector<InputEvent>& out);
  WindowEvents& events() { return events_; }

 private:
  WindowView view() const;
  Presentation::Backend& b_;
  WindowEvents events_;
};

/// Keys the game does not answer never reach it, nor a recording, which a verifier would refuse
/// for them: a stray press is not input. Inside the editor every key goes through.
void keepGameKeys(Engine& engine, std::vector<InputEvent>& events);

}  // namespace pd
