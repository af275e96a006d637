#pragma once
// The screen the game draws on, in logical pixels (origin top left, y down). Touches and
// the mouse arrive in the same pixels, whatever the size or density of the window.
#include "platform/engine/math.h"

namespace pd {

class Engine;

/// The engine service that holds the screen size; provided by the presentation layer.
struct Screen {
  int width = 540;
  int height = 960;
};

/// The screen size in pixels: the Screen service's, or 540 x 960 when there is none.
Vec2 screenSize(const Engine& engine);

}  // namespace pd
