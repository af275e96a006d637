#pragma once
// The tutorial slides that teach the game, each a heading, a small drawing made in code and a
// few lines of text.
#include <vector>

#include "platform/engine/math.h"

namespace pd {
class GameObject;
}

namespace pegdrop {

inline constexpr pd::Vec2 kHelpPanelSize{480, 660};

/// Builds the slides under parent (which fills the help panel), in reading order.
std::vector<pd::GameObject*> buildHelpSlides(pd::GameObject& parent);

}  // namespace pegdrop
