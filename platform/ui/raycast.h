#pragma once
// The interface raycast. Touches are never swallowed by the interface: the game asks
// whether the pointer is over a button itself.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace pd {

class Engine;
class GameObject;
class Graphic;

struct UiHit {
  GameObject* object;
  Graphic* graphic;
};

/// Every raycast-target graphic under the screen point, topmost first (canvases by order,
/// then drawing order). Elements below a canvas group that does not block are skipped.
std::vector<UiHit> raycastUi(const Engine& engine, Vec2 screenPoint);
/// Some element under the point carries a Button on its own object.
bool pointerOverButton(const Engine& engine, Vec2 screenPoint);
/// Some element under the point belongs to the interface's controls: a button, a slider or a
/// panel marked with a PointerShield. What lies under such an element is not for the board.
bool pointerOverControl(const Engine& engine, Vec2 screenPoint);
/// The screen centre of the k-th (from 0) active, enabled button bound to handler that a touch
/// can reach (no canvas group above it lets touches through), in creation order.
std::optional<Vec2> locateButton(const Engine& engine, const std::string& handler, int k);

}  // namespace pd
