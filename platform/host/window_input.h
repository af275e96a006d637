#pragma once
// The window's input: SDL's events become the engine's input events, in logical screen pixels.
// Shared by the desktop window and the browser page. Private to platform/.
#include <SDL.h>

#include <map>
#include <vector>

#include "platform/engine/input.h"
#include "platform/presentation/backend.h"

namespace pd {

class Engine;

class WindowInput {
 public:
  explicit WindowInput(Presentation::Backend& b) : b_(b) {}

  /// Polls SDL; false when the window was closed.
  bool poll(std::vector<InputEvent>& out);

 private:
  Vec2 toScreen(Vec2 windowPoint) const;
  Vec2 fingerToScreen(Vec2 fraction) const;
  int fingerId(SDL_FingerID f, bool begin);
  Presentation::Backend& b_;
  std::map<SDL_FingerID, int> fingers_;
  bool mouseTouch_ = false;
};

/// Keys the game does not answer never reach it, nor a recording, which a verifier would refuse
/// for them: a stray press is not input. Inside the editor every key goes through.
void keepGameKeys(Engine& engine, std::vector<InputEvent>& events);

}  // namespace pd
