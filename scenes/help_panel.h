#pragma once
// The help panel with its tutorial slides, built alike for the menu and the match.
#include <string>

namespace pd {
class Component;
class GameObject;
}  // namespace pd

namespace pegdrop {

/// Builds the help panel under parent, hidden, with a TutorialController on it. The close
/// button calls the tutorial's own close, or closeTarget's closeMethod when one is given
/// (the menu's close handler takes the same steps).
pd::GameObject& buildHelpPanel(pd::GameObject& parent, pd::Component* closeTarget = nullptr,
                               const std::string& closeMethod = {});

}  // namespace pegdrop
