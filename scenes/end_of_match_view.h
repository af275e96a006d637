#pragma once
// What the end of a match shows over the board: the fever banner with its dimming layer, and
// the win and loss outros, each readable at a glance.
namespace pd {
class GameObject;
}

namespace pegdrop {

class GameManager;

/// The dimming layer and the fever banner, hidden until a fever finish.
void buildFeverBanner(pd::GameObject& parent, GameManager& gm);
/// The win and loss outro panels, hidden until the match ends.
void buildOutroPanels(pd::GameObject& parent, GameManager& gm);

}  // namespace pegdrop
